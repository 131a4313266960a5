/*
 * Builds a dialog around a text field and two buttons, and hands its result back as an awaitable
 * task. The button and the Enter key share one confirm action; cancelling closes the dialog
 * without a value.
 */
#include "kit/text_prompt.h"

#include <QLineEdit>
#include <QWidget>

#include "kit/buttons.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/text_field.h"
#include "kit/theme.h"

namespace quvrel {

QCoro::Task<std::optional<QString>> showTextPrompt(QWidget* context, const QString& cancelLabel,
                                                   const QString& confirmLabel, const QString& initialText,
                                                   const QString& title) {
  // Held in a local: GCC 12 destroys the temporaries of a co_await expression twice, and the
  // builder's copies of the texts with them.
  auto prompting = showAppDialog<QString>(context, [=]() -> QWidget* {
    // The 60 is maxLength, which also cuts a longer initial text.
    auto* field = new AppTextField({1, false, {}, false, false, 60, {}});
    field->setText(initialText);
    if (auto* line = qobject_cast<QLineEdit*>(field->editor())) line->selectAll();
    // Text of only spaces is passed on as an empty string, which differs from no result.
    const auto confirm = [field] { closeDialogWith(field, field->text().trimmed()); };
    if (auto* line = qobject_cast<QLineEdit*>(field->editor())) QObject::connect(line, &QLineEdit::returnPressed, field, confirm);
    auto* cancel = new SecondaryButton({cancelLabel, {}, {}, false});
    // Set in a second step because the callback captures the button's own pointer.
    cancel->setOptions({cancelLabel, {}, [cancel] { closeDialog(cancel); }, false});
    auto* ok = new PrimaryButton({confirmLabel, {}, confirm, false, false});
    return new AppDialog({title, {}, {}, {}, field, {cancel, ok}, 440, QMargins(22, 4, 22, 18), true});
  });
  co_return co_await std::move(prompting);
}

}  // namespace quvrel
