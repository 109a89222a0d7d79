// Shared libraries are assembled from internal archives; this unit only gives CMake a source.
