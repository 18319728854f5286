// libFuzzer target: the AMF3 decoder and the record loader on arbitrary bytes.
#include <cstdio>
#include <cstdlib>

#include "RecordCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string broken = checkRecordBytes(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "%s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
