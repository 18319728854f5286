/*
 * Passes each request to the host when one is set and otherwise falls back to a local answer, so
 * callers need not test for a host. Addresses are checked here before the host is asked to open
 * them.
 */
#include "runtime/HostServices.h"

#include "host/Host.h"
#include "runtime/AssetLibrary.h"

#include <cstdio>
#include <filesystem>

Host* HostServices::host = nullptr;

namespace {
std::string& localClipboard() {
    static std::string text;
    return text;
}
} // namespace

bool HostServices::setClipboard(const std::string& text) {
    if (host) return host->setClipboardText(text);
    localClipboard() = text;
    return true;
}

std::string HostServices::getClipboard() {
    return host ? host->getClipboardText() : localClipboard();
}

bool HostServices::isWebAddress(const std::string& url) {
    if (url.size() > 2048) return false;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    size_t scheme = url[4] == 's' ? 8 : 7;
    if (url.size() == scheme) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

// Only a document the game ships: a file in the folder that holds the asset folder.
bool HostServices::isOpenableAddress(const std::string& url) {
    if (isWebAddress(url)) return true;
    const std::string scheme = "file://";
    if (url.size() > 2048 || url.rfind(scheme, 0) != 0) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c >= 0x7F) return false;
    std::error_code error;
    namespace fs = std::filesystem;
    // Links and .. are resolved before the folders are compared, so a path cannot merely look as
    // if it were in the shipped folder.
    const fs::path file = fs::weakly_canonical(url.substr(scheme.size()), error);
    const fs::path shipped =
        fs::weakly_canonical(fs::path(AssetLibrary::findAssetDir()) / "..", error);
    // The parent must match exactly, so a file in a subfolder is refused.
    return !error && file.is_absolute() && file.parent_path() == shipped &&
           fs::is_regular_file(file, error);
}

bool HostServices::navigateToURL(const std::string& url) {
    return host && isOpenableAddress(url) && host->openUrl(url);
}

void HostServices::showPointer() {
    if (host) host->setPointerVisible(true);
}

void HostServices::hidePointer() {
    if (host) host->setPointerVisible(false);
}

bool HostServices::setFullScreen(bool on) {
    // Without a host there is no full screen: leaving it succeeds and entering it fails.
    return host ? host->setFullScreen(on) : !on;
}

bool HostServices::isFullScreen() {
    return host && host->isFullScreen();
}

void HostServices::trace(const std::string& line) {
    if (host)
        host->trace(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}
