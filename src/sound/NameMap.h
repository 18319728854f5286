#pragma once
#include <string>
#include <vector>

// A small map from sound name to a value that keeps its storage between steps: emptying
// it and filling it again with short names allocates nothing. Order is not kept.
template <typename Value> class NameMap {
  public:
    struct Entry {
        std::string name;
        Value value{};
    };

    Value* find(const std::string& name) {
        for (size_t i = 0; i < size_; ++i)
            if (slots_[i].name == name) return &slots_[i].value;
        return nullptr;
    }
    const Value* find(const std::string& name) const {
        return const_cast<NameMap*>(this)->find(name);
    }
    size_t count(const std::string& name) const { return find(name) ? 1 : 0; }
    // The value under a name, or `otherwise` when there is none.
    Value get(const std::string& name, Value otherwise = Value{}) const {
        const Value* v = find(name);
        return v ? *v : otherwise;
    }
    void set(const std::string& name, const Value& value) {
        if (Value* v = find(name)) {
            *v = value;
            return;
        }
        if (size_ == slots_.size()) slots_.emplace_back();
        slots_[size_].name = name; // reuses the slot's storage
        slots_[size_].value = value;
        ++size_;
    }
    // Removes the entry at `i`; the last entry takes its place.
    void removeAt(size_t i) {
        if (i + 1 != size_) std::swap(slots_[i], slots_[size_ - 1]);
        --size_;
    }
    void clear() { size_ = 0; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Entry& at(size_t i) { return slots_[i]; }
    const Entry& at(size_t i) const { return slots_[i]; }
    void reserve(size_t n) { slots_.reserve(n); }

  private:
    std::vector<Entry> slots_;
    size_t size_ = 0;
};
