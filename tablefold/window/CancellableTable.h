#pragma once

#include "dbf/Table.h"

#include <atomic>
#include <memory>

// A table whose records stop coming once its run is cancelled. The engine has no way to be stopped
// from outside; it does take a record that cannot be read (an empty one) in its stride. So a
// cancelled comparison races through the records left, each costing next to nothing, and ends
// within moments; its result is then thrown away.
namespace twinfold::tablefold {

class CancellableTable final : public xbase::Table
{
public:
    CancellableTable(std::unique_ptr<xbase::Table> table, std::shared_ptr<const std::atomic<bool>> cancelled)
        : m_table(std::move(table)), m_cancelled(std::move(cancelled))
    {
    }

    const xbase::TableInfo& info() const override { return m_table->info(); }
    std::string_view record(std::uint64_t index) override
    {
        if (m_cancelled->load(std::memory_order_relaxed))
            return {};
        return m_table->record(index);
    }
    xbase::Value value(const xbase::Field& field, std::string_view record) override
    {
        return m_table->value(field, record);
    }

private:
    std::unique_ptr<xbase::Table> m_table;
    std::shared_ptr<const std::atomic<bool>> m_cancelled;
};

// A table of the fields of another and no records: the side that could not be opened, so that the
// one that could still shows its records.
class EmptyStandIn final : public xbase::Table
{
public:
    EmptyStandIn(const xbase::TableInfo& fieldsOf, const std::string& path) : m_info(fieldsOf)
    {
        m_info.path = path;
        m_info.recordCount = 0;
        m_info.headerRecordCount = 0;
        m_info.warnings.clear();
        m_info.memo = {};
    }

    const xbase::TableInfo& info() const override { return m_info; }
    std::string_view record(std::uint64_t) override { return {}; }
    xbase::Value value(const xbase::Field&, std::string_view) override { return {}; }

private:
    xbase::TableInfo m_info;
};

} // namespace twinfold::tablefold
