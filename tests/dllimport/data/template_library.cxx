// A template-heavy C++ library, compiled by the tests for the 32-bit and 64-bit Microsoft targets
// and linked into DLLs that export every symbol defined: the standard containers with strings and
// nested containers as arguments, class templates with non-type, template and pack arguments,
// member pointers, enumerators and references as arguments, operators and conversions, virtual and multiple
// inheritance (tables and thunks), lambdas, local statics inside member functions, string literals, run-time
// type information and the calling conventions. Its export names are real decorated names of
// every kind the undecorator has to take.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

// On a class or an explicit class instantiation this exports the member functions, the implicitly
// generated members and the tables too, so one such line yields many decorated names.
#define EXPORT __declspec(dllexport)

namespace Library
{

using Names = std::vector<std::string>;
using Index = std::map<std::string, Names>;
using Table = std::unordered_map<std::string, std::map<int, std::set<std::wstring>>>;

// Groups the names by first character, keeping their order and any duplicates: "ab", "b", "ac"
// give "a" -> {"ab", "ac"} and "b" -> {"b"}. An empty name is filed under the empty key, because
// substr(0, 1) of an empty string is valid.
EXPORT Index MakeIndex(const Names& names)
{
    Index index;
    for (const std::string& name : names)
    {
        index[name.substr(0, 1)].push_back(name);
    }
    return index;
}

EXPORT std::size_t CountTable(const Table& table, std::function<bool(const std::wstring&)> keep)
{
    std::size_t count = 0;
    for (const auto& entry : table)
    {
        for (const auto& inner : entry.second)
        {
            // count_if takes its predicate by value, so `keep` is copied for each set. An empty
            // std::function throws only once a set holds a string to test.
            count += static_cast<std::size_t>(std::count_if(inner.second.begin(), inner.second.end(), keep));
        }
    }
    return count;
}

EXPORT std::optional<std::pair<std::string, std::tuple<int, double, std::wstring>>>
Find(const Index& index, const std::string& key)
{
    const auto found = index.find(key);
    // The emptiness check has to precede front(), which is undefined on an empty vector. MakeIndex
    // leaves no empty list behind, but an index built elsewhere may hold one.
    if (found == index.end() || found->second.empty())
    {
        return std::nullopt;
    }
    return std::make_pair(found->second.front(), std::make_tuple(1, 2.0, std::wstring(L"x")));
}

EXPORT std::variant<int, std::string, std::vector<std::shared_ptr<Index>>> Pick(int which)
{
    if (which == 0)
    {
        return 1;
    }
    if (which == 1)
    {
        return std::string("one");
    }
    return std::vector<std::shared_ptr<Index>>{std::make_shared<Index>()};
}

// Keeps at most Capacity entries in insertion order and finds them by linear search. Capacity is a
// signed int, so a negative argument is valid and makes a cache that stores nothing. Container has
// to offer the vector operations used below when given Entry as its only argument.
template <typename Key, typename Value, int Capacity, template <typename...> class Container = std::vector>
class Cache
{
public:
    using Entry = std::pair<Key, Value>;

    // A local static inside a member function of a class template.
    static Cache& Instance()
    {
        static Cache instance;
        return instance;
    }
    const Value& Get(const Key& key)
    {
        // One value-initialized object serves every failed lookup, so a reference can be returned.
        // A caller cannot tell a miss from a stored value that equals it.
        static const Value missing{};
        for (const Entry& entry : mEntries)
        {
            // The first match wins, and Put does not look for duplicates: a key put twice keeps
            // returning its first value.
            if (entry.first == key)
            {
                return entry.second;
            }
        }
        return missing;
    }
    void Put(Key key, Value value)
    {
        // The cast keeps the comparison signed. With Capacity -1 the test is 0 < -1, which is
        // false; an unsigned comparison would turn -1 into the largest size and admit every entry.
        // Once the cache is full, a new entry is dropped silently.
        if (static_cast<int>(mEntries.size()) < Capacity)
        {
            mEntries.emplace_back(std::move(key), std::move(value));
        }
    }
    template <typename Predicate> std::size_t CountIf(Predicate predicate) const
    {
        return static_cast<std::size_t>(std::count_if(mEntries.begin(), mEntries.end(), predicate));
    }
    explicit operator bool() const { return !mEntries.empty(); }
    operator Container<Entry>() const { return mEntries; }
    bool operator==(const Cache& other) const { return mEntries == other.mEntries; }
    Value& operator[](std::size_t i) { return mEntries[i].second; }

private:
    Container<Entry> mEntries;
};

// An explicit instantiation compiles each non-template member, used or not, so Key and Value must
// support ==, and Value must be value-initializable. CountIf is a member template and is
// instantiated only where it is called, as in CountLong.
template class EXPORT Cache<std::string, Names, 16>;
template class EXPORT Cache<int, std::map<std::wstring, std::vector<double>>, 8>;
template class EXPORT Cache<std::pair<char, unsigned long long>, std::array<std::string, 3>, -1>;

EXPORT std::size_t CountLong(Cache<std::string, Names, 16>& cache)
{
    // The parentheses around the conditional are needed because + binds tighter than ?:. Entries
    // with 3 and 1 names give 1 + 1 = 2; an empty cache gives 0.
    return cache.CountIf([](const std::pair<std::string, Names>& entry) { return entry.second.size() > 2; }) +
           (cache ? 1u : 0u);
}

struct Shape
{
    virtual ~Shape() = default;
    virtual double Area() const = 0;
    virtual Shape* Clone() const = 0;
    int id = 0;
};

struct Named
{
    virtual ~Named() = default;
    virtual const std::string& Name() const { return mName; }
    std::string mName = "named";
};

struct EXPORT Circle : Shape, Named
{
    explicit Circle(double radius) : mRadius(radius) {}
    double Area() const override { return 3.14159 * mRadius * mRadius; }
    // The covariant return type lets a caller holding a Circle avoid a cast, while a call through
    // Shape yields a Shape*. The copy is allocated with new and belongs to the caller.
    Circle* Clone() const override { return new Circle(*this); }
    const std::string& Name() const override
    {
        static const std::string name = "circle";
        return name;
    }
    static int Count() { return 1; }
    double mRadius;
};

struct Base
{
    virtual ~Base() = default;
    virtual int Value() const { return 1; }
    int base = 0;
};

struct EXPORT Left : virtual Base
{
    int Value() const override { return 2; }
};

struct EXPORT Right : virtual Base
{
    int Value() const override { return 3; }
};

// Virtual inheritance leaves a single Base here. Left and Right both override its Value, so this
// class must override it again: without a unique final overrider it would not compile.
struct EXPORT Diamond : Left, Right
{
    int Value() const override { return 4; }
};

struct Point
{
    int x;
    int y;
    int Sum() const { return x + y; }
};

template <int Point::*Member, int (Point::*Method)() const> struct Access
{
    // The parentheses around p.*Method are required, since a call binds tighter than .*. For the
    // point {1, 2}, the x instantiation gives 1 + 3 = 4 and the y one 2 + 3 = 5.
    static int Read(const Point& p) { return p.*Member + (p.*Method)(); }
};

template struct EXPORT Access<&Point::x, &Point::Sum>;
template struct EXPORT Access<&Point::y, &Point::Sum>;

template <typename... Types> struct EXPORT Pack
{
    static std::size_t Size() { return sizeof...(Types); }
    std::tuple<Types...> values;
};

template struct EXPORT Pack<>;
template struct EXPORT Pack<int, std::string, Names>;
template struct EXPORT Pack<std::nullptr_t, const volatile char*, int (*)(double, ...), Point[3][4]>;

template <typename T, std::size_t N> EXPORT T Sum(const T (&values)[N])
{
    T total{};
    for (const T& value : values)
    {
        total += value;
    }
    return total;
}

template EXPORT int Sum<int, 4>(const int (&)[4]);
template EXPORT double Sum<double, 100>(const double (&)[100]);

EXPORT int __stdcall StdCall(int a, Point b)
{
    return a + b.x;
}
EXPORT int __fastcall FastCall(int a, const Point& b)
{
    return a + b.y;
}
EXPORT double __vectorcall VectorCall(double a, double b)
{
    return a * b;
}
EXPORT void Variadic(const char*, ...) {}
// The string is only referenced, so clear() empties the caller's object. The array is passed by
// value, so ownership moves in and reset() frees it before the return.
EXPORT void TakesRvalue(std::string&& value, std::unique_ptr<Names[]> names) noexcept
{
    value.clear();
    names.reset();
}
EXPORT int (*ReturnsFunction(int))(const std::string&, Index*)
{
    return nullptr;
}
EXPORT int Point::*DataMember()
{
    return &Point::x;
}
EXPORT int (Point::*MethodMember())() const
{
    return &Point::Sum;
}

EXPORT const char* Literal(int which)
{
    switch (which)
    {
    case 0:
        return "a string literal of some length, longer than thirty-two bytes";
    case 1:
        return "short";
    default:
        // The bytes are 16-bit code units on these targets, so read as narrow text the result ends
        // after "w", whose high byte is zero.
        return reinterpret_cast<const char*>(L"wide literal");
    }
}

EXPORT const std::type_info& TypeOf(const Shape& shape)
{
    return typeid(shape);
}

// A pointer to a virtual function goes through a vcall thunk.
EXPORT double (Shape::*AreaMember())() const
{
    return &Shape::Area;
}

enum class Color : unsigned char
{
    Red,
    Green,
};

template <Color C, const Point& Origin> struct Palette
{
    static int Shade(Color color) { return static_cast<int>(color) + static_cast<int>(C) + Origin.x; }
};

// A const object at namespace scope has internal linkage by default; extern makes it external, so
// the Palette instantiation that names it can be exported. Shade(Color::Red) then gives 0 + 1 + 1
// = 2.
extern const Point Origin = {1, 2};
template struct EXPORT Palette<Color::Green, Origin>;

EXPORT int Counter()
{
    static int calls = 0;
    return ++calls;
}

namespace
{
struct Hidden
{
    int value;
};
} // namespace

EXPORT int UseHidden(int value)
{
    Hidden hidden{value};
    auto twice = [&hidden](int factor) { return hidden.value * factor * 2; };
    return twice(3);
}

EXPORT std::map<std::pair<std::string, std::wstring>, std::vector<std::map<int, std::set<std::string>>>>
BuildNested(std::size_t count)
{
    std::map<std::pair<std::string, std::wstring>, std::vector<std::map<int, std::set<std::string>>>> nested;
    for (std::size_t i = 0; i < count; ++i)
    {
        // emplace_back returns a reference to the new map, which lets the chain go on to fill it.
        // Keys sort as text, so "10" comes before "2".
        nested[{std::to_string(i), std::to_wstring(i)}].emplace_back()[static_cast<int>(i)].insert("x");
    }
    return nested;
}

std::string Global = "global";
EXPORT std::string* GlobalPointer = &Global;
EXPORT const std::map<std::string, int> Constants = {{"one", 1}, {"two", 2}};

} // namespace Library

extern "C" EXPORT int PlainC(int a)
{
    return a;
}
