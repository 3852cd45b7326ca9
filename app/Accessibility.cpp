/*
 * Gives screen readers better descriptions of three kinds of control by registering one factory
 * with Qt's accessibility system. Qt passes the factory an object and a class name: a TLinkLabel
 * gets a pressable link, a TQRcode a plain graphic, and a QComboBox a combo-box interface named
 * after its caption. Any other object gets nullptr, so Qt falls back to its own interfaces.
 * InstallAccessibility registers the factory only on its first call.
 */
#include "app/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>

#include "app/QRPreview.h"
#include "app/Widgets.h"

namespace {

// The caption whose buddy the control is, as it reads without its access key's mark.
QString BuddyCaption(const QWidget* Control)
{
    // Only the control's siblings, the parent's direct children, are searched, so a label placed
    // elsewhere is not found.
    const QWidget* parent = Control->parentWidget();
    if (parent == nullptr)
        return QString();
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == Control)
            return QAccessible::queryAccessibleInterface(const_cast<QLabel*>(label))->text(QAccessible::Name);
    return QString();
}

// Exposes a QComboBox with the ComboBox role, a name taken from its caption, and its drop-down
// view as the only child.
class TAccessibleComboBox : public QAccessibleWidget {
public:
    explicit TAccessibleComboBox(QComboBox* Box) : QAccessibleWidget(Box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name) {
            // An explicit accessible name wins, then the buddy caption, and the current item only
            // when neither exists, so an uncaptioned list is still named.
            if (!Box()->accessibleName().isEmpty())
                return Box()->accessibleName();
            const QString caption = BuddyCaption(Box());
            return caption.isEmpty() ? Box()->currentText() : caption;
        }
        // The chosen item stays readable as the value even when the name is the caption.
        if (Kind == QAccessible::Value)
            return Box()->currentText();
        return QAccessibleWidget::text(Kind);
    }

    // The list that drops down, as Qt's own combo box offers it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int Index) const override
    {
        return Index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        // The inverse of child(): 0 for the popup view, and -1 for null or anything else.
        return Child != nullptr && Child->object() == Box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& Name) override
    {
        // Both actions open the popup; any other action is passed to the base class.
        if (Name == showMenuAction() || Name == pressAction())
            Box()->showPopup();
        else
            QAccessibleWidget::doAction(Name);
    }

private:
    // The cast holds because the constructor accepts only a QComboBox.
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

class TAccessibleLink : public QAccessibleWidget {
public:
    explicit TAccessibleLink(TLinkLabel* Link) : QAccessibleWidget(Link, QAccessible::Link) {}

    QString text(QAccessible::Text Kind) const override
    {
        // With no accessible name set, the label's own text names the link.
        if (Kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(Kind);
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& Name) override
    {
        // Pressing emits the label's Clicked signal, so whatever is connected to a mouse click
        // runs as well.
        if (Name == pressAction())
            emit static_cast<TLinkLabel*>(widget())->Clicked();
        else
            QAccessibleWidget::doAction(Name);
    }
};

QAccessibleInterface* Factory(const QString& ClassName, QObject* Object)
{
    // Besides the object's type, the class name Qt is asking about must match; for the combo box
    // it must be the object's own class name.
    if (auto* link = qobject_cast<TLinkLabel*>(Object); link != nullptr && ClassName == QLatin1String("TLinkLabel"))
        return new TAccessibleLink(link);
    // The preview is a picture, named and described by itself.
    if (auto* preview = qobject_cast<TQRcode*>(Object); preview != nullptr && ClassName == QLatin1String("TQRcode"))
        return new QAccessibleWidget(preview, QAccessible::Graphic);
    if (auto* box = qobject_cast<QComboBox*>(Object);
        box != nullptr && ClassName == QLatin1String(box->metaObject()->className()))
        return new TAccessibleComboBox(box);
    return nullptr;
}

}  // namespace

void InstallAccessibility()
{
    // The function-local static is initialised once, so later calls do not install the factory a
    // second time.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}
