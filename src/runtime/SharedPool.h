#pragma once
#include <cstddef>
#include <memory>
#include <vector>

// Objects made up front and given out again once nobody but the pool holds them: for things
// made many times a frame that their users keep in shared_ptr. One thread takes from it.
template <class T> class SharedPool {
  public:
    // Makes objects until the pool holds n; a pool already that big is left as it is.
    void fill(size_t n) {
        items_.reserve(n);
        while (items_.size() < n)
            items_.push_back(std::make_shared<T>());
    }
    // A free object as its last user left it, or a new one when every one is held. The scan
    // goes on from where the last one stopped, so a busy pool is not walked from the front
    // each time.
    std::shared_ptr<T> take() {
        for (size_t n = 0; n < items_.size(); ++n) {
            const size_t i = (next_ + n) % items_.size();
            if (items_[i].use_count() == 1) {
                next_ = i + 1;
                return items_[i];
            }
        }
        items_.push_back(std::make_shared<T>());
        next_ = 0;
        return items_.back();
    }
    // Calls f on every free object (to let go of what it still holds).
    template <class F> void forEachFree(F&& f) {
        for (auto& item : items_)
            if (item.use_count() == 1) f(*item);
    }
    size_t size() const { return items_.size(); }

  private:
    std::vector<std::shared_ptr<T>> items_;
    size_t next_ = 0;
};
