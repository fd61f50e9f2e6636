#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace orvel::sql {

struct Select;

// One node of an expression. Children hold the operands in their written order.
struct Expr {
    enum class Kind {
        Column,   // qualifier (may be empty) and name
        String,   // text: the value
        Number,   // text: as written
        Boolean,  // flag: True or False
        Null,
        Star,      // * in count(*), or a select item * / t.*
        Paren,     // ( child )
        Unary,     // op "-", "+" or "NOT"
        Binary,    // op: OR AND = <> < <= > >= + - * / ||
        Like,      // child 0 LIKE child 1 [ESCAPE child 2]; flag: NOT
        Between,   // child 0 BETWEEN child 1 AND child 2; flag: NOT
        InList,    // child 0 IN (child 1, ...); flag: NOT
        InSelect,  // child 0 IN (subquery); flag: NOT
        IsNull,    // child 0 IS NULL; flag: NOT
        Function,  // name (children); flag: DISTINCT inside
        Cast,      // CAST(child 0 AS text)
        Subquery,  // (SELECT ...) as a value
        Exists,    // EXISTS (SELECT ...); flag: NOT
    };
    Kind kind = Kind::Null;
    QString qualifier;
    QString text;  // name, value, operator, function name or type name
    bool flag = false;
    int position = 0;  // offset of the node's first token
    int end = 0;       // offset just past its last token
    std::vector<std::unique_ptr<Expr>> children;
    std::unique_ptr<Select> select;
};

struct SelectItem {
    std::unique_ptr<Expr> expr;
    QString alias;
    int position = 0;
};

struct TableRef {
    QString table;
    QString alias;
    QString join;  // empty for the first table; "LEFT", "INNER", "CROSS", "RIGHT", "FULL" or ","
    std::unique_ptr<Expr> on;
    int position = 0;
};

struct OrderItem {
    std::unique_ptr<Expr> expr;
    QString direction;  // "", "ASC" or "DESC"
};

struct Select {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    std::unique_ptr<Expr> where;
    std::vector<std::unique_ptr<Expr>> groupBy;
    std::unique_ptr<Expr> having;
    std::vector<OrderItem> orderBy;
    int position = 0;
};

}  // namespace orvel::sql
