/*
 * Deep-copies XML elements under the root of a shared document, made when first needed, and
 * remembers moved ones by key.
 */
#include "runtime/SharedXmlRecords.h"

Amf3Value SharedXmlRecords::copy(pugi::xml_node element) {
    if (!doc_) doc_ = std::make_shared<pugi::xml_document>();
    return Amf3Value::sharedXml(doc_, doc_->append_copy(element));
}

Amf3Value SharedXmlRecords::move(const Amf3Value& record, const void* key) {
    // Values without an XML node come back as given and are not remembered.
    if (!record.isXml() || !record.xml()) return record;
    // Under another key, whoever owns the key keeps it from being reused.
    const bool ownKey = !key;
    if (ownKey) key = record.identity();
    if (const Amf3Value* done = find(key)) return *done;
    Amf3Value moved = copy(record.xml());
    // The first of the pair only holds the original alive; the second is the copy that find
    // returns.
    moved_.emplace(key, std::make_pair(ownKey ? record : Amf3Value(), moved));
    return moved;
}

const Amf3Value* SharedXmlRecords::find(const void* key) const {
    auto it = key ? moved_.find(key) : moved_.end();
    return it == moved_.end() ? nullptr : &it->second.second;
}
