extern "C" {
  __declspec(deprecated) int old(void);
  void (__stdcall *signal(int sig, void (*func)(int)))(int);
  __pragma(warning(push)) ;
}
