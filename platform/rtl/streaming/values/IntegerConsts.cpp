// The registry of identifier <-> integer conversions of named integer types.
#include "IntegerConsts.hpp"

#include "SysUtils.hpp"

#include <map>
#include <utility>
#include <vector>

namespace {
// Keeps one record per integer type in a map keyed by lower-cased type name; registration writes
// the record, and the Find functions hand out copies of its parts.
struct TConsts
{
    TIdentToInt ToInt;
    TIntToIdent ToIdent;
    std::vector<String> Idents;
};

std::map<String, TConsts>& Registry()
{
    // Built on the first call, so a registration made during another unit's static initialisation
    // still finds a constructed map.
    static std::map<String, TConsts> registry;
    return registry;
}

// The pointer aims into the map and dangles once the type is unregistered, so callers copy from it
// at once.
const TConsts* Find(PTypeInfo type)
{
    if (!type)
        return nullptr;
    auto it = Registry().find(LowerCase(type->Name));
    return it == Registry().end() ? nullptr : &it->second;
}
} // namespace

void RegisterIntegerConsts(PTypeInfo integerType, TIdentToInt identToInt, TIntToIdent intToIdent,
                           std::vector<String> idents)
{
    // Replaces the whole record: registering again without `idents` empties the earlier list.
    // Unlike the lookups, this needs a non-null type.
    Registry()[LowerCase(integerType->Name)] = {std::move(identToInt), std::move(intToIdent),
                                                std::move(idents)};
}

void UnregisterIntegerConsts(PTypeInfo integerType)
{
    // Erasing an absent name does nothing.
    Registry().erase(LowerCase(integerType->Name));
}

TIdentToInt FindIdentToInt(PTypeInfo integerType)
{
    const TConsts* c = Find(integerType);
    return c ? c->ToInt : TIdentToInt();
}

TIntToIdent FindIntToIdent(PTypeInfo integerType)
{
    const TConsts* c = Find(integerType);
    return c ? c->ToIdent : TIntToIdent();
}

std::vector<String> FindIntegerIdents(PTypeInfo integerType)
{
    const TConsts* c = Find(integerType);
    return c ? c->Idents : std::vector<String>();
}

// On failure `value` keeps its old content.
bool IdentToInt(const String& ident, NativeInt& value, const std::vector<TIdentMapEntry>& map)
{
    const String key = LowerCase(ident);
    for (const auto& e : map)
        if (LowerCase(e.Name) == key) {
            value = e.Value;
            return true;
        }
    return false;
}

bool IntToIdent(NativeInt value, String& ident, const std::vector<TIdentMapEntry>& map)
{
    // With entries {0, "A"} and {0, "B"}, 0 gives "A", though IdentToInt accepts "b" too.
    for (const auto& e : map)
        if (e.Value == value) {
            ident = e.Name;
            return true;
        }
    return false;
}
