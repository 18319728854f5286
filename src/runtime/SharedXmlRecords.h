#pragma once
#include <memory>
#include <pugixml.hpp>
#include <unordered_map>
#include <utility>

#include "runtime/Amf3Value.h"

// Small XML records copied into one document, so they share its memory pages: pugixml takes
// 32 KiB for every document past its first few nodes, and a list of hundreds of records
// would take a page each. The document lives while any of its records does.
class SharedXmlRecords {
  public:
    // A copy of the element in the shared document.
    Amf3Value copy(pugi::xml_node element);
    // The record moved into the shared document. A record moved before under the same key
    // (by default its own identity) comes back as that one copy, so a record listed twice
    // stays one record. Records moved under their own identity are held, so no identity is
    // reused meanwhile; the owner of any other key must outlive this.
    Amf3Value move(const Amf3Value& record, const void* key = nullptr);
    // Records copied or moved from now on go into a new document; what was moved is still
    // found.
    void nextDocument() { doc_.reset(); }
    // The copy moved under the key, or nullptr.
    const Amf3Value* find(const void* key) const;

  private:
    std::shared_ptr<pugi::xml_document> doc_;
    std::unordered_map<const void*, std::pair<Amf3Value, Amf3Value>> moved_;
};
