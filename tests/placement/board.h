#pragma once
// Small boxes for the placement tests, drawn one picture per floor (floor 0
// first). A picture lists the rows, row 0 first, separated by spaces; each row
// has one character per column: '.' free, '#' filled with no object (a
// separator), a letter a placed object. Cells sharing a letter on any floor are
// one object whose size is its span of rows, columns and floors.

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/placement/cell_grid.h"
#include "game/placement/object_data.h"

namespace placement_test {

inline game::ObjectData Size(int width, int length, int height) {
    game::ObjectData d;
    d.Width = width;
    d.Length = length;
    d.Height = height;
    return d;
}

struct Board {
    game::CellGrid grid;
    std::map<char, std::unique_ptr<game::ObjectGridDataContainer>> objects;
    int separatorCells = 0;

    explicit Board(const std::vector<std::string>& floors, game::BoxType type = game::BoxType::Big,
                   const game::CellLayout& layout = {}) {
        std::vector<std::vector<std::string>> pictures;
        for (const std::string& f : floors) {
            std::istringstream in(f);
            std::vector<std::string> rows;
            for (std::string row; in >> row;)
                rows.push_back(row);
            pictures.push_back(rows);
        }
        const int rows = pictures.empty() ? 0 : int(pictures[0].size());
        const int columns = rows == 0 ? 0 : int(pictures[0][0].size());
        grid = game::CellGrid(rows, columns, int(pictures.size()), layout, type);

        std::map<char, std::set<int>> rowSets, columnSets, floorSets;
        for (int f = 0; f < int(pictures.size()); ++f)
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) {
                    const char ch = pictures[size_t(f)][size_t(r)][size_t(c)];
                    if (ch == '.') continue;
                    grid.at(r, c, f).isFilled = true;
                    if (ch == '#') {
                        ++separatorCells;
                        continue;
                    }
                    rowSets[ch].insert(r);
                    columnSets[ch].insert(c);
                    floorSets[ch].insert(f);
                }
        for (auto& [ch, rs] : rowSets) {
            auto o = std::make_unique<game::ObjectGridDataContainer>();
            o->widthCoordinates.assign(rs.begin(), rs.end());
            o->lengthCoordinates.assign(columnSets[ch].begin(), columnSets[ch].end());
            o->heightCoordinates.assign(floorSets[ch].begin(), floorSets[ch].end());
            o->ObjectData = Size(int(o->widthCoordinates.size()), int(o->lengthCoordinates.size()),
                                 int(o->heightCoordinates.size()));
            grid.Record(o.get());
            objects[ch] = std::move(o);
        }
        grid.ExcludeFromCount(separatorCells);
    }

    game::ObjectGridDataContainer& object(char ch) { return *objects.at(ch); }
};

} // namespace placement_test
