#pragma once

// Helpers for expanding member tables. A consumer of a table defines
// QV_RECORD (the class) and QV_RECORD_TABLE (the table file, as an include
// path) and includes one of the *.inc files.

#define QV_PASTE_(a, b) a##b
#define QV_PASTE(a, b) QV_PASTE_(a, b)
#define QV_STR_(x) #x
#define QV_STR(x) QV_STR_(x)
// (1, 6, 11) -> 1, 6, 11 and () -> nothing: the flags column.
#define QV_UNPAREN(...) __VA_ARGS__
// The named accessor class of a member: CSingleOrder_m_strBegin.
#define QV_ACCESSOR(member) QV_PASTE(QV_RECORD, _##member)
