// Marks the public interface of Vantrel.Parser; everything else in the library is hidden.
#pragma once

#define VANTREL_PARSER_API __attribute__((visibility("default")))
