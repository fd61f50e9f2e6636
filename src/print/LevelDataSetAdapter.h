#pragma once

// The data module's three levels as the print engine's data sets.

#include "data/LevelDataSet.h"
#include "print/engine/DataSet.h"

namespace orvel::print {

// One level, read through as it stands; the level keeps its own link to the level above, so the
// engine's first() on a lower level gives the rows of the current upper row.
class LevelDataSetAdapter : public DataSet {
public:
    explicit LevelDataSetAdapter(LevelDataSet& level) : level_(level) {}

    void first() override { level_.first(); }
    void next() override { level_.next(); }
    bool eof() const override { return level_.eof(); }
    int fieldIndex(const QString& field) const override { return level_.fieldIndex(field); }
    QVariant value(int field) const override { return level_.value(field); }
    int recordNo() const override { return level_.recordNo(); }
    bool isOpen() const override { return level_.isOpen(); }

    LevelDataSet& level() const { return level_; }
    // Level 2 is read from a table by key (a run), not from a sample query (the designer).
    bool readsTable() const { return level_.isOpen() && !level_.tableName().isEmpty(); }

private:
    LevelDataSet& level_;
};

class PrintAssembly;

// The three adapters of a data module's levels, bound to an assembly. Must outlive the builds.
class ModuleDataSets {
public:
    ModuleDataSets(LevelDataSet& master, LevelDataSet& detail, LevelDataSet& subDetail)
        : master_(master), detail_(detail), subDetail_(subDetail) {}

    // Hands the levels to the assembly; the goods-table rule of the computed values follows the
    // current source of level 2 at each value asked.
    void bind(PrintAssembly& assembly);

    LevelDataSetAdapter& master() { return master_; }
    LevelDataSetAdapter& detail() { return detail_; }
    LevelDataSetAdapter& subDetail() { return subDetail_; }

private:
    LevelDataSetAdapter master_;
    LevelDataSetAdapter detail_;
    LevelDataSetAdapter subDetail_;
};

}  // namespace orvel::print
