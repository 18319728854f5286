#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

// Walks a list of world objects from its end, so members may drop out (or join at the end)
// during the walk. An inactive member leaves at once; an active one runs while `wantsMain`
// says so, held by a copy of its pointer so it may remove itself from the list.
template <typename T, typename F>
void stepLiveList(std::vector<std::shared_ptr<T>>& list, F wantsMain) {
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;
        auto& m = list[i];
        if (!m || !m->active) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (wantsMain(*m)) {
            auto keep = m;
            keep->main();
        }
    }
}

// Joins a list of world objects unless already in it: an object parked and woken again within
// one frame is still listed, and listed twice it would be stepped twice.
template <typename T, typename U>
void joinLiveList(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<U>& member) {
    if (std::find(list.begin(), list.end(), member) == list.end()) list.push_back(member);
}
