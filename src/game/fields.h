#pragma once
// Records list their fields once, as X(type, name, default) rows of a macro; the
// struct declares them with HS_DECLARE_FIELD and walks them with HS_VISIT_FIELD,
// so the dump (and anything else that reads a whole record) never needs its own
// list, and a new field is written in one place.

#define HS_DECLARE_FIELD(type, name, init) type name = init;
#define HS_VISIT_FIELD(type, name, init) visit(#name, name);

/// Declares the fields of LIST and `eachField(visit)`, which calls visit(name, value)
/// for every field in order.
#define HS_RECORD_FIELDS(LIST)          \
  LIST(HS_DECLARE_FIELD)                \
  template <class Visit>                \
  void eachField(Visit&& visit) const { \
    LIST(HS_VISIT_FIELD)                \
  }
