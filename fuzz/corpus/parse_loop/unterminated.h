MYTYPE v0
MYTYPE f() const g1
operator new x2
A::B::C x3
int & r4
struct S s5
MYTYPE f(void) v6
int f(int a7
typedef struct { int a; } T8
MYTYPE v9
MYTYPE f() const g10
operator new x11
A::B::C x12
int & r13
struct S s14
MYTYPE f(void) v15
int f(int a16
typedef struct { int a; } T17
MYTYPE v18
MYTYPE f() const g19
operator new x20
A::B::C x21
int & r22
struct S s23
MYTYPE f(void) v24
int f(int a25
typedef struct { int a; } T26
MYTYPE v27
MYTYPE f() const g28
operator new x29
A::B::C x30
int & r31
struct S s32
MYTYPE f(void) v33
int f(int a34
typedef struct { int a; } T35
MYTYPE v36
MYTYPE f() const g37
operator new x38
A::B::C x39
int & r40
struct S s41
MYTYPE f(void) v42
int f(int a43
typedef struct { int a; } T44
MYTYPE v45
MYTYPE f() const g46
operator new x47
A::B::C x48
int & r49
struct S s50
MYTYPE f(void) v51
int f(int a52
typedef struct { int a; } T53
MYTYPE v54
MYTYPE f() const g55
operator new x56
A::B::C x57
int & r58
struct S s59
MYTYPE f(void) v60
int f(int a61
typedef struct { int a; } T62
MYTYPE v63
MYTYPE f() const g64
operator new x65
A::B::C x66
int & r67
struct S s68
MYTYPE f(void) v69
int f(int a70
typedef struct { int a; } T71
MYTYPE v72
MYTYPE f() const g73
operator new x74
A::B::C x75
int & r76
struct S s77
MYTYPE f(void) v78
int f(int a79
typedef struct { int a; } T80
MYTYPE v81
MYTYPE f() const g82
operator new x83
A::B::C x84
int & r85
struct S s86
MYTYPE f(void) v87
int f(int a88
typedef struct { int a; } T89
MYTYPE v90
MYTYPE f() const g91
operator new x92
A::B::C x93
int & r94
struct S s95
MYTYPE f(void) v96
int f(int a97
typedef struct { int a; } T98
MYTYPE v99
MYTYPE f() const g100
operator new x101
A::B::C x102
int & r103
struct S s104
MYTYPE f(void) v105
int f(int a106
typedef struct { int a; } T107
MYTYPE v108
MYTYPE f() const g109
operator new x110
A::B::C x111
int & r112
struct S s113
MYTYPE f(void) v114
int f(int a115
typedef struct { int a; } T116
MYTYPE v117
MYTYPE f() const g118
operator new x119
A::B::C x120
int & r121
struct S s122
MYTYPE f(void) v123
int f(int a124
typedef struct { int a; } T125
MYTYPE v126
MYTYPE f() const g127
operator new x128
A::B::C x129
int & r130
struct S s131
MYTYPE f(void) v132
int f(int a133
typedef struct { int a; } T134
MYTYPE v135
MYTYPE f() const g136
operator new x137
A::B::C x138
int & r139
struct S s140
MYTYPE f(void) v141
int f(int a142
typedef struct { int a; } T143
MYTYPE v144
MYTYPE f() const g145
operator new x146
A::B::C x147
int & r148
struct S s149
MYTYPE f(void) v150
int f(int a151
typedef struct { int a; } T152
MYTYPE v153
MYTYPE f() const g154
operator new x155
A::B::C x156
int & r157
struct S s158
MYTYPE f(void) v159
int f(int a160
typedef struct { int a; } T161
MYTYPE v162
MYTYPE f() const g163
operator new x164
A::B::C x165
int & r166
struct S s167
MYTYPE f(void) v168
int f(int a169
typedef struct { int a; } T170
MYTYPE v171
MYTYPE f() const g172
operator new x173
A::B::C x174
int & r175
struct S s176
MYTYPE f(void) v177
int f(int a178
typedef struct { int a; } T179
MYTYPE v180
MYTYPE f() const g181
operator new x182
A::B::C x183
int & r184
struct S s185
MYTYPE f(void) v186
int f(int a187
typedef struct { int a; } T188
MYTYPE v189
MYTYPE f() const g190
operator new x191
A::B::C x192
int & r193
struct S s194
MYTYPE f(void) v195
int f(int a196
typedef struct { int a; } T197
MYTYPE v198
MYTYPE f() const g199
operator new x200
A::B::C x201
int & r202
struct S s203
MYTYPE f(void) v204
int f(int a205
typedef struct { int a; } T206
MYTYPE v207
MYTYPE f() const g208
operator new x209
A::B::C x210
int & r211
struct S s212
MYTYPE f(void) v213
int f(int a214
typedef struct { int a; } T215
MYTYPE v216
MYTYPE f() const g217
operator new x218
A::B::C x219
int & r220
struct S s221
MYTYPE f(void) v222
int f(int a223
typedef struct { int a; } T224
MYTYPE v225
MYTYPE f() const g226
operator new x227
A::B::C x228
int & r229
struct S s230
MYTYPE f(void) v231
int f(int a232
typedef struct { int a; } T233
MYTYPE v234
MYTYPE f() const g235
operator new x236
A::B::C x237
int & r238
struct S s239
MYTYPE f(void) v240
int f(int a241
typedef struct { int a; } T242
MYTYPE v243
MYTYPE f() const g244
operator new x245
A::B::C x246
int & r247
struct S s248
MYTYPE f(void) v249
int f(int a250
typedef struct { int a; } T251
MYTYPE v252
MYTYPE f() const g253
operator new x254
A::B::C x255
int & r256
struct S s257
MYTYPE f(void) v258
int f(int a259
typedef struct { int a; } T260
MYTYPE v261
MYTYPE f() const g262
operator new x263
A::B::C x264
int & r265
struct S s266
MYTYPE f(void) v267
int f(int a268
typedef struct { int a; } T269
MYTYPE v270
MYTYPE f() const g271
operator new x272
A::B::C x273
int & r274
struct S s275
MYTYPE f(void) v276
int f(int a277
typedef struct { int a; } T278
MYTYPE v279
MYTYPE f() const g280
operator new x281
A::B::C x282
int & r283
struct S s284
MYTYPE f(void) v285
int f(int a286
typedef struct { int a; } T287
MYTYPE v288
MYTYPE f() const g289
operator new x290
A::B::C x291
int & r292
struct S s293
MYTYPE f(void) v294
int f(int a295
typedef struct { int a; } T296
MYTYPE v297
MYTYPE f() const g298
operator new x299
struct Outer { MYTYPE v0 MYTYPE f() const g1 operator new x2 A::B::C x3 int & r4 struct S s5 MYTYPE f(void) v6 int f(int a7 typedef struct { int a; } T8 MYTYPE v9 MYTYPE f() const g10 operator new x11 A::B::C x12 int & r13 struct S s14 MYTYPE f(void) v15 int f(int a16 typedef struct { int a; } T17 MYTYPE v18 MYTYPE f() const g19 operator new x20 A::B::C x21 int & r22 struct S s23 MYTYPE f(void) v24 int f(int a25 typedef struct { int a; } T26 MYTYPE v27 MYTYPE f() const g28 operator new x29 A::B::C x30 int & r31 struct S s32 MYTYPE f(void) v33 int f(int a34 typedef struct { int a; } T35 MYTYPE v36 MYTYPE f() const g37 operator new x38 A::B::C x39 int & r40 struct S s41 MYTYPE f(void) v42 int f(int a43 typedef struct { int a; } T44 MYTYPE v45 MYTYPE f() const g46 operator new x47 A::B::C x48 int & r49 struct S s50 MYTYPE f(void) v51 int f(int a52 typedef struct { int a; } T53 MYTYPE v54 MYTYPE f() const g55 operator new x56 A::B::C x57 int & r58 struct S s59 };
