class __declspec(dllexport) Widget : public virtual Base, private Other {
public:
  Widget(int x) : m(x) {}
  virtual ~Widget();
  virtual void Draw() const = 0;
protected:
  int m;
};
