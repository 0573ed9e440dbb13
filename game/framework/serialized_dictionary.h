#pragma once
// A map that a list-based serialiser can store: before writing, its pairs go into
// two parallel lists; after reading, the lists are put back into the map (a key
// listed twice keeps its later value) and cleared.

#include <algorithm>
#include <map>
#include <vector>

namespace game {

template <class K, class V> class SerializedDictionary : public std::map<K, V> {
public:
    std::vector<K> m_Keys;
    std::vector<V> m_Values;

    void OnBeforeSerialize() {
        m_Keys.clear();
        m_Values.clear();
        for (const auto& [k, v] : *this) {
            m_Keys.push_back(k);
            m_Values.push_back(v);
        }
    }

    void OnAfterDeserialize() {
        // Unpaired tail entries (lists of unequal length) have nothing to pair with.
        size_t n = std::min(m_Keys.size(), m_Values.size());
        for (size_t i = 0; i < n; ++i)
            (*this)[m_Keys[i]] = m_Values[i];
        m_Keys.clear();
        m_Values.clear();
    }
};

} // namespace game
