#pragma once
// A list whose ends wrap around: the item after the last is the first.

#include <stdexcept>
#include <vector>

namespace game {

template <class T> class CircularList : public std::vector<T> {
public:
    using std::vector<T>::vector;

    // A position outside the list (any position of an empty one) throws std::out_of_range.
    const T& GetFront(size_t i) const { return (*this)[Check(i) + 1 == this->size() ? 0 : i + 1]; }
    const T& GetBack(size_t i) const { return (*this)[Check(i) == 0 ? this->size() - 1 : i - 1]; }

private:
    size_t Check(size_t i) const {
        if (i >= this->size()) throw std::out_of_range("CircularList position out of range");
        return i;
    }
};

} // namespace game
