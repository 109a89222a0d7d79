namespace A { namespace { int x; } using namespace B; using C::D::e; }
