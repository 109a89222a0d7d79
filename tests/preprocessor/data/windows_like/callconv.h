/* Calling conventions and pointer qualifiers as older Windows SDK headers spell them: the
   qualifiers of 16-bit Windows are defined away through a call with an empty argument. */
#ifndef CALLCONV_H
#define CALLCONV_H

#define NOTHING_IN_HERE(x) x
#define far NOTHING_IN_HERE(/* nothing */)
#define near NOTHING_IN_HERE()
#define FAR far
#define NEAR near

#define CALLING_CONVENTION(name) __##name
#define WINAPI CALLING_CONVENTION(stdcall)
#define WINAPIV CALLING_CONVENTION(cdecl)
#define APIENTRY WINAPI

#endif
