/* A second header, parsed with the same line collection after shapes.h. */


struct Other { int x; };
