/*
 * Builds assignment nodes and runs the control statements of the script interpreter.
 * MakeAssignment picks a node by the target's type kind, then by whether the target is a local,
 * global or reference-parameter slot or some other place reached through Ref. Every Exec returns a
 * Flow: Sequence hands back the first that is not Next, and loops stop on Break and pass Exit up.
 * Errors travel as C++ exceptions: Sequence stamps a line on them, TryExcept keeps the message on
 * runtime->handling while its handler runs so a bare Raise can throw it again, and TryFinally runs
 * its cleanup on both paths.
 */
#include "StatementNodes.h"

#include "Error.h"
#include "ValueNodes.h"

namespace Script
{

namespace
{

// Where an assignment stores: any place, found through Ref...
struct AnyPlace {
    ExprPtr place;
    Value *Cell(Frame &frame) const { return place->Ref(frame); }
};

// ... or a variable, found from its slot.
template <class Where> struct Slot {
    int slot;
    // Where supplies a static Of that maps the frame and slot to the cell, so no expression is
    // evaluated to find the variable.
    Value *Cell(Frame &frame) const { return Where::Of(frame, slot); }
};

template <class Target> class AssignOrdinal : public Stmt
{
  public:
    AssignOrdinal(Target target, ExprPtr value) : target_(std::move(target)), value_(std::move(value)) {}
    Flow Exec(Frame &frame) const override
    {
        const int64_t v = value_->Int(frame);
        target_.Cell(frame)->i = v;
        return Flow::Next;
    }

  private:
    Target target_;
    ExprPtr value_;
};

template <class Target> class AssignFloat : public Stmt
{
  public:
    AssignFloat(Target target, ExprPtr value) : target_(std::move(target)), value_(std::move(value)) {}
    Flow Exec(Frame &frame) const override
    {
        const double v = value_->Float(frame);
        target_.Cell(frame)->d = v;
        return Flow::Next;
    }

  private:
    Target target_;
    ExprPtr value_;
};

template <class Target> class AssignString : public Stmt
{
  public:
    AssignString(Target target, ExprPtr value) : target_(std::move(target)), value_(std::move(value)) {}
    Flow Exec(Frame &frame) const override
    {
        QString v = value_->Str(frame);
        target_.Cell(frame)->s = std::move(v);
        return Flow::Next;
    }

  private:
    Target target_;
    ExprPtr value_;
};

template <class Target> class AssignValue : public Stmt
{
  public:
    AssignValue(Target target, ExprPtr value) : target_(std::move(target)), value_(std::move(value)) {}
    Flow Exec(Frame &frame) const override
    {
        Value v;
        value_->Eval(frame, v);
        target_.Cell(frame)->Assign(std::move(v));
        return Flow::Next;
    }

  private:
    Target target_;
    ExprPtr value_;
};

// The template template parameter fixes how the value is stored and the casts fix where: a
// recognised variable keeps only its slot and drops the target expression, while anything else
// keeps it for AnyPlace.
template <template <class> class Assign> StmtPtr MakeAssignmentTo(ExprPtr target, ExprPtr value)
{
    if (const auto *local = dynamic_cast<const LocalVariable *>(target.get()))
        return std::make_unique<Assign<Slot<LocalCell>>>(Slot<LocalCell>{local->slot}, std::move(value));
    if (const auto *global = dynamic_cast<const GlobalVariable *>(target.get()))
        return std::make_unique<Assign<Slot<GlobalCell>>>(Slot<GlobalCell>{global->slot}, std::move(value));
    if (const auto *reference = dynamic_cast<const ReferenceParameter *>(target.get()))
        return std::make_unique<Assign<Slot<ReferenceCell>>>(Slot<ReferenceCell>{reference->slot},
                                                             std::move(value));
    return std::make_unique<Assign<AnyPlace>>(AnyPlace{std::move(target)}, std::move(value));
}

} // namespace

StmtPtr MakeAssignment(ExprPtr target, ExprPtr value)
{
    // Ordinal kinds share the int64 field i, Float uses the double d, and String and Exception use
    // the string s; every other kind copies a whole Value through Assign.
    switch (target->type->kind) {
    case TypeKind::Integer:
    case TypeKind::Boolean:
    case TypeKind::Char:
    case TypeKind::Enum:
        return MakeAssignmentTo<AssignOrdinal>(std::move(target), std::move(value));
    case TypeKind::Float:
        return MakeAssignmentTo<AssignFloat>(std::move(target), std::move(value));
    case TypeKind::String:
    case TypeKind::Exception:
        return MakeAssignmentTo<AssignString>(std::move(target), std::move(value));
    default:
        return MakeAssignmentTo<AssignValue>(std::move(target), std::move(value));
    }
}

Flow Sequence::Exec(Frame &frame) const
{
    for (size_t i = 0; i < statements_.size(); ++i) {
        try {
            const Flow flow = statements_[i]->Exec(frame);
            if (flow != Flow::Next)
                return flow;
        } catch (Error &error) {
            // Zero means no line yet, so the innermost Sequence the error passes sets the line and
            // the outer ones keep it.
            if (error.line == 0)
                error.line = lines_[i];
            throw;
        }
    }
    return Flow::Next;
}

Flow Evaluate::Exec(Frame &frame) const
{
    Value ignored;
    expr_->Eval(frame, ignored);
    return Flow::Next;
}

Flow AppendString::Exec(Frame &frame) const
{
    const QString tail = tail_->Str(frame);
    target_->Ref(frame)->s += tail;
    return Flow::Next;
}

Flow AssignStringCharacter::Exec(Frame &frame) const
{
    const int64_t c = value_->Int(frame);
    const int64_t i = index_->Int(frame);
    QString &text = text_->Ref(frame)->s;
    // Indexes run from 1: for a 5-character string, 0 and 6 throw, while 1 writes text[0] and 5
    // writes text[4].
    if (i < 1 || i > text.size())
        ThrowIndexError(i, 1, text.size());
    text[i - 1] = QChar(char16_t(c));
    return Flow::Next;
}

Flow If::Exec(Frame &frame) const
{
    if (condition_->Int(frame))
        return then_->Exec(frame);
    return otherwise_ ? otherwise_->Exec(frame) : Flow::Next;
}

Flow While::Exec(Frame &frame) const
{
    // The condition is tested before each pass; a flow from the body other than Break or Exit goes
    // on to the next test.
    while (condition_->Int(frame)) {
        frame.runtime->CheckStop();
        const Flow flow = body_->Exec(frame);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
    }
    return Flow::Next;
}

Flow Repeat::Exec(Frame &frame) const
{
    // The body runs at least once, and the loop ends when the condition becomes true.
    do {
        frame.runtime->CheckStop();
        const Flow flow = body_->Exec(frame);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
    } while (!condition_->Int(frame));
    return Flow::Next;
}

Flow For::Exec(Frame &frame) const
{
    const int64_t first = first_->Int(frame);
    const int64_t last = last_->Int(frame);
    const int64_t step = direction_ == ForDirection::Up ? 1 : -1;
    if (direction_ == ForDirection::Up ? first > last : first < last)
        return Flow::Next;
    // The cell is looked up once, and each pass writes v into it, so the body's changes to the
    // variable never steer the loop.
    Value *variable = variable_->Ref(frame);
    for (int64_t v = first;; v += step) {
        variable->i = v;
        frame.runtime->CheckStop();
        const Flow flow = body_->Exec(frame);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
        // Testing v against last after the body, instead of stepping first, means v never steps
        // past last, so a bound at the int64 limit cannot overflow; counting up from 1 to 3 runs
        // 1, 2, 3.
        if (v == last)
            break;
    }
    return Flow::Next;
}

Flow Case::Exec(Frame &frame) const
{
    const int64_t v = selector_->Int(frame);
    // Labels are tried in order, and the first range that holds v picks the arm.
    for (const Label &label : labels_)
        if (v >= label.low && v <= label.high)
            return arms_[label.arm]->Exec(frame);
    return otherwise_ ? otherwise_->Exec(frame) : Flow::Next;
}

Flow TryExcept::Exec(Frame &frame) const
{
    try {
        return body_->Exec(frame);
    } catch (const Error &error) {
        std::vector<QString> &handling = frame.runtime->handling;
        handling.push_back(error.message);
        struct Pop {
            std::vector<QString> &handling;
            // The destructor pops the message however the handler ends, whether it returns or
            // throws.
            ~Pop() { handling.pop_back(); }
        } pop{handling};
        if (variable_)
            variable_->Ref(frame)->s = error.message;
        return handler_->Exec(frame);
    }
}

Flow TryFinally::Exec(Frame &frame) const
{
    Flow flow;
    try {
        flow = body_->Exec(frame);
    } catch (...) {
        cleanup_->Exec(frame);
        throw;
    }
    const Flow cleanupFlow = cleanup_->Exec(frame);
    // A Flow from the cleanup other than Next wins over the body's; after an exception, the
    // cleanup's Flow is dropped and the exception goes on.
    return cleanupFlow != Flow::Next ? cleanupFlow : flow;
}

Flow Raise::Exec(Frame &frame) const
{
    if (exception_)
        throw Error(exception_->Str(frame));
    const std::vector<QString> &handling = frame.runtime->handling;
    // With nothing being handled, the re-raise throws an Error with an empty message.
    throw Error(handling.empty() ? QString() : handling.back());
}

} // namespace Script
