/*
 * Declares functions and types in the style of a Windows header, with the macros of both includes
 * supplying the qualifiers, calling conventions, attributes and enum bodies.
 */
#include "callconv.h"
#include "attributes.h"

typedef void FAR *LPVOID;
typedef char NEAR *LPSTR;
typedef const char FAR *LPCSTR;

int WINAPI MessageBoxA(LPVOID window, LPCSTR text, LPCSTR caption,
                       unsigned type) DEPRECATED_ATTRIBUTE("use MessageBoxW");
int WINAPIV wsprintfA(LPSTR out, LPCSTR format, ...) FORMAT_ATTRIBUTE(printf, 2, 3);
void APIENTRY ExitProcess(unsigned code) NOTHROW_ATTRIBUTE();
void WINAPI FillBuffer(IN_READS(count, size) LPSTR buffer, unsigned count) NOTHROW_ATTRIBUTE(, noreturn);
/* No semicolon follows, because DECLARE adds its own. */
DECLARE(unsigned WINAPI GetVersion(void))
typedef ENUM_VALUES(ALONE) SINGLE;
typedef ENUM_VALUES(RED, GREEN, BLUE) COLOURS;
