/* The header the installed-package host parses. */
namespace Shapes {
struct Point { int x; int y; };
int __stdcall Distance(const Point* from, const Point* to, unsigned flags);
}
