/*
 * Shows a modal box with the application's title and one OK button, or hands the text to an
 * installed interceptor and shows nothing.
 */
#include "platform/MessageBox.h"

#include "platform/Application.h"

#include <QMessageBox>
#include <utility>

namespace {
MessageBox::Interceptor& interceptor()
{
    static MessageBox::Interceptor current;
    return current;
}
} // namespace

namespace MessageBox {

void show(QWidget* parent, const QString& text)
{
    if (interceptor()) {
        interceptor()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, Application::title(), text, QMessageBox::Ok, parent);
    box.exec();
}

Interceptor setInterceptor(Interceptor replacement)
{
    // Hands back the previous interceptor, so the caller can restore it.
    return std::exchange(interceptor(), std::move(replacement));
}

} // namespace MessageBox
