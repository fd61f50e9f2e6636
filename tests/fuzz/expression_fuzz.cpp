// Feeds arbitrary UTF-8 text to the expression compiler, as one expression and as a memo text with
// bracketed expressions, and evaluates what compiles. A refusal says why.
#include <cstdint>
#include <cstdlib>

#include "print/engine/Expression.h"

using namespace orvel::print;

namespace {

class Env : public CompileEnv {
public:
    DataSet* dataSet(const QString&) override { return nullptr; }
    int addAggregate(AggregateSpec) override { return aggregates_++; }

private:
    int aggregates_ = 0;
};

class Context : public EvalContext {
public:
    QVariant variable(const QString& name) override {
        return name.size() % 2 ? QVariant(name) : QVariant(name.size() - 3);
    }
    QVariant system(SystemValue which) override { return static_cast<int>(which); }
    QVariant aggregate(int id) override { return id * 0.5; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Env env;
    Context context;
    QString error;
    const std::unique_ptr<Expression> e = Expression::compile(text, env, &error);
    if (e)
        (void)e->eval(context);
    else if (error.isEmpty())
        std::abort();
    QStringList errors;
    const TextTemplate t = TextTemplate::compile(text, env, &errors);
    (void)t.evaluate(context, QLocale::c());
    return 0;
}
