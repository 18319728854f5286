#include "gfx/ClipPool.h"

#include "runtime/AssetLibrary.h"
#include "runtime/BlendMode.h"
#include "runtime/MovieClip.h"

#include <algorithm>

namespace {
// Held by the pool alone: no one else wears or flies it.
bool isFree(const std::shared_ptr<MovieClip>& clip) {
    return clip.use_count() == 1;
}
} // namespace

std::shared_ptr<MovieClip> ClipPool::take(const AssetLibrary& library,
                                          const std::string& className) {
    auto kept = clips_.find(className);
    if (kept == clips_.end())
        kept = clips_.emplace(className, std::vector<std::shared_ptr<MovieClip>>{}).first;
    for (const auto& clip : kept->second)
        if (isFree(clip)) {
            makeLikeNew(*clip);
            return clip;
        }
    // Out of free clips: a few more at once, so a volley larger than any before is met
    // from the pool next time.
    auto& clips = kept->second;
    const size_t given = clips.size();
    const size_t more = spare_ > 1 ? std::max(spare_, given) : 1;
    for (size_t i = 0; i < more; ++i)
        clips.push_back(library.newClipOrPlaceholder(className));
    return clips[given];
}

void ClipPool::releaseFree() {
    for (auto& [name, clips] : clips_)
        std::erase_if(clips, isFree);
}

size_t ClipPool::size() const {
    size_t n = 0;
    for (const auto& [name, clips] : clips_)
        n += clips.size();
    return n;
}

size_t ClipPool::freeCount() const {
    size_t n = 0;
    for (const auto& [name, clips] : clips_)
        n += size_t(std::count_if(clips.begin(), clips.end(), isFree));
    return n;
}

// What play may have changed: what code added, place, facing, tint, glow, visibility and
// the playhead.
void ClipPool::makeLikeNew(MovieClip& clip) {
    clip.dropCodeAdditions();
    clip.x = 0;
    clip.y = 0;
    clip.scaleX = 1;
    clip.scaleY = 1;
    clip.rotation = 0;
    clip.alpha = 1;
    clip.visible = true;
    clip.colorTransform = ColorTransform();
    clip.filters.clear();
    clip.mask.reset();
    clip.blendMode = BlendMode::NORMAL;
    if (clip.totalFrames() > 1)
        clip.gotoAndPlay(1);
    else
        clip.gotoAndStop(1);
}
