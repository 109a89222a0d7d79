// The virtual function tables of classes, structs and interfaces as the MSVC compiler lays them
// out, and the C form of a table: a struct of function pointers that the record's first member
// points to. A tree never changes after its parse, so each table is computed on its first request
// and kept in the store.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Vantrel::Parser
{

class ClassStructBase;
class Function;
class Struct;
class Variable;

// One entry of a table: the function it calls and, in C, the member of the table struct that holds
// it.
struct VirtualTableEntry
{
    const Function* method = nullptr;
    const Variable* member = nullptr;
};

// The table of one record.
struct VirtualTable
{
    // False when the table cannot be known; the entries are then empty.
    bool known = true;
    // The C struct of function pointers that the record's first member points to; null for a C++
    // table and for none.
    const Struct* tableRecord = nullptr;
    // The entries in slot order: the table at offset 0.
    std::vector<VirtualTableEntry> entries;
    // The virtual functions of the record's bases that are not in its table at offset 0 (those of
    // the other bases' tables): a function that overrides one of them takes no entry.
    std::vector<const Function*> others;
};

// The tables of the records of one store, each computed on its first request; safe to ask from
// several threads.
class VirtualTableCache
{
public:
    // The table of `record`; it lives as long as the cache.
    const VirtualTable& TableOf(const ClassStructBase& record);

private:
    friend class VirtualTableBuilder;

    // The table of `record` when it is computed already; null otherwise.
    const VirtualTable* Computed(const ClassStructBase& record);

    std::mutex mMutex;
    std::unordered_map<const ClassStructBase*, std::unique_ptr<const VirtualTable>> mTables;
};

} // namespace Vantrel::Parser
