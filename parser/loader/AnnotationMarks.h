// The parameter annotations (`_In_`, `_Out_writes_(n)`, `__in_bcount(n)`) that a parse's macro
// calls leave, placed in the text the loader reads. They expand to nothing, so the front end reads
// them from the preprocessor's records; the loader gives each to the parameter or return type whose
// text it stands in or directly before.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Parser
{

// Which way an annotation says the argument's data flows.
enum class AnnotationFlow : std::uint8_t
{
    None,
    In,
    Out,
    InOut,
};

// Whether an annotation says the argument may be null.
enum class AnnotationOptional : std::uint8_t
{
    Unknown,
    No,
    Yes,
};

// What the count argument of an annotation counts.
enum class AnnotationCount : std::uint8_t
{
    None,
    Elements,
    Bytes,
};

class AnnotationMarks
{
public:
    // One annotation: where the text it stood before goes on, what it says, and its text.
    struct Mark
    {
        // The first character after the annotation's place that is not white space.
        std::uintptr_t anchor = 0;
        AnnotationFlow flow = AnnotationFlow::None;
        AnnotationOptional optional = AnnotationOptional::Unknown;
        AnnotationCount counts = AnnotationCount::None;
        // The name with its arguments, as the headers wrote it after macro expansion.
        std::u16string text;
        // The argument that gives the buffer's size; empty without one.
        std::u16string count;
    };

    // Adds a mark; marks may come in any order.
    void Add(Mark mark);
    // Puts the marks in text order; called once all are added.
    void Sort();

    // The marks whose anchors lie in [begin, end), in text order.
    std::span<const Mark> Within(std::uintptr_t begin, std::uintptr_t end) const;

    bool Empty() const { return mMarks.empty(); }

private:
    std::vector<Mark> mMarks;
};

} // namespace Vantrel::Parser
