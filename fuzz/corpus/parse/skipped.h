template <class T, int N> char (&ArraySize(T (&a)[N]))[N];
/##/ reserved;
inline int f() { return sizeof("}{") + L'{'; }
