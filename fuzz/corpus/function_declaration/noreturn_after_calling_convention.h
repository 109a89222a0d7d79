/* Places both __declspec groups after __cdecl, between return type and declared name. */
void __cdecl __declspec(noreturn) __declspec(nothrow) abort(void);
