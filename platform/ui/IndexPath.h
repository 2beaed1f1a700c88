/*
 * A section and row pair that can be compared, hashed and carried in a QVariant.
 */
#pragma once

#include <QHash>
#include <QMetaType>
#include <compare>

// A row (table) or item (collection) inside a section.
struct IndexPath {
    int section = 0;
    int row = 0;

    [[nodiscard]] int item() const { return row; }
    [[nodiscard]] bool isValid() const { return section >= 0 && row >= 0; }
    // Compares in declaration order, section before row: (0, 9) sorts before (1, 0).
    friend auto operator<=>(const IndexPath &, const IndexPath &) = default;
    friend bool operator==(const IndexPath &, const IndexPath &) = default;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0) noexcept {
    return qHashMulti(seed, path.section, path.row);
}

Q_DECLARE_METATYPE(IndexPath)
