/* Leading const covers the pointed-to N::A<int>::T, trailing const the member function itself. */
const N::A<int>::T* __stdcall N::C::Get(N::T t) const;
