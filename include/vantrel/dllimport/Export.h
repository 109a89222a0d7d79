// Marks the public interface of Vantrel.DllImport; everything else in the library is hidden.
#pragma once

#define VANTREL_DLLIMPORT_API __attribute__((visibility("default")))
