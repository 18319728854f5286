#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "UserDataSchema.h"
#include "runtime/Amf3Decoder.h"
#include "runtime/Amf3Encoder.h"

// What must hold for any bytes given to the record loader: reading never fails badly;
// what was read writes back and reads as the same; and what the loader lets through of
// a profile or a run passes the same checks again unchanged. Returns the broken rule, or
// "" when all hold. Shared by the fuzz target and the corpus test.
inline std::string checkRecordBytes(const uint8_t* data, size_t size) {
    Amf3Value value;
    if (!Amf3Decoder::decode(data, size, value)) return "";
    std::vector<uint8_t> again = Amf3Encoder::encode(value);
    Amf3Value back;
    std::string why;
    if (!Amf3Decoder::decode(again, back, &why)) return "a written value does not read: " + why;
    if (!back.equals(value)) return "a written value reads differently";
    for (bool settings : {true, false}) {
        Amf3Value clean;
        std::vector<std::string> rejected;
        bool ok = settings ? UserDataSchema::cleanSettings(value, clean, rejected)
                           : UserDataSchema::cleanGameState(value, clean, rejected);
        if (ok != value.isObject()) return "records are exactly the objects";
        if (!ok) continue;
        Amf3Value stored;
        if (!Amf3Decoder::decode(Amf3Encoder::encode(clean), stored, &why))
            return "a loaded record does not store: " + why;
        Amf3Value twice;
        rejected.clear();
        settings ? UserDataSchema::cleanSettings(stored, twice, rejected)
                 : UserDataSchema::cleanGameState(stored, twice, rejected);
        if (!rejected.empty()) return "a loaded record fails its own checks: " + rejected[0];
        if (!twice.equals(clean)) return "a loaded record changes when loaded again";
    }
    return "";
}
