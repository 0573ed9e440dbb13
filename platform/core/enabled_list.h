#pragma once
// Components of one kind that are enabled on active objects, in enable order,
// so the renderer walks them each frame without searching the scene.

#include <cstddef>
#include <vector>

namespace eng {

template <class T>
class EnabledList {
public:
    EnabledList() = default;
    EnabledList(const EnabledList&) {}  // a copy starts outside the list
    EnabledList& operator=(const EnabledList&) { return *this; }
    ~EnabledList() { Unlist(); }

    static const std::vector<T*>& Items() { return Storage(); }

protected:
    void Enlist(T* self) {
        if (index_ >= 0) return;
        index_ = int(Storage().size());
        Storage().push_back(self);
    }
    void Unlist() {
        if (index_ < 0) return;
        auto& list = Storage();
        // Erase rather than swap: equal draw queues keep the order objects appeared in.
        list.erase(list.begin() + index_);
        for (std::size_t i = std::size_t(index_); i < list.size(); ++i)
            static_cast<EnabledList*>(list[i])->index_ = int(i);
        index_ = -1;
    }

private:
    static std::vector<T*>& Storage() {
        static std::vector<T*> list;
        return list;
    }
    int index_ = -1;
};

}  // namespace eng
