enum Color { Red, Green = 4, Blue = F(1, 2), };
union U { int i; float f; } u;
