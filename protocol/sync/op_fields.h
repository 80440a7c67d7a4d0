// The two macros with which the ops_*.h headers describe their operations' keys:
//
//   VUSK_OP_FIELDS(SetJoinLink, VUSK_F(enabled), VUSK_F(reset))
//
// specialises json::Describe<ops::SetJoinLink> with the keys in the order given. No include guard:
// each ops header includes this, uses the macros at namespace vusk scope and undefines both at its
// end.

#define VUSK_OP_FIELDS(Op, ...)                            \
  template <>                                              \
  struct json::Describe<ops::Op> {                         \
    using R = ops::Op;                                     \
    static constexpr std::string_view name = #Op;          \
    static constexpr auto fields = FieldList{__VA_ARGS__}; \
  };
// clang-format off
#define VUSK_F(key) Field{#key, &R::key}
// clang-format on
