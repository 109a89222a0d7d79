#pragma pack(push, r1, 8)
struct S { char c : 3; int (*handlers[4])(void); };
#pragma pack(pop)
