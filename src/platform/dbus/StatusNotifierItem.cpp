// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dbus/StatusNotifierItem.h"

#include "platform/dbus/BusName.h"
#include "platform/system/StdErr.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

namespace platform::status_notifier {

// The bus's shapes of an icon, a tool tip and a menu.
struct Image {
    // The fields are sent in this order as the wire type (iiay), so reordering or retyping one
    // changes what panels receive.
    qint32 width = 0;
    qint32 height = 0;
    QByteArray pixels; // ARGB32, each pixel in network byte order
};
using Images = QList<Image>;
// Travels as (sa(iiay)ss), the type introspect() declares for the ToolTip property. The images are
// the same kind of list as IconPixmap's.
struct ToolTip {
    QString iconName;
    Images images;
    QString title;
    QString text;
};
// Travels as (ia{sv}av). A bus signature cannot contain itself, so the children are an array of
// variants rather than an array of this struct, and each variant holds a whole MenuLayout.
struct MenuLayout {
    qint32 id = 0;
    QVariantMap properties;
    QVariantList children; // each a MenuLayout
};
// One element of the a(ia{sv}) that GetGroupProperties returns and ItemsPropertiesUpdated carries:
// a node's id with those of its properties that are being told.
struct MenuItem {
    qint32 id = 0;
    QVariantMap properties;
};
using MenuItems = QList<MenuItem>;
// One element of the a(ias) in ItemsPropertiesUpdated, which names properties that have gone.
// setChecked() sends that list empty, but the type is still needed to give the empty array its
// signature.
struct MenuItemKeys {
    qint32 id = 0;
    QStringList names;
};
using MenuItemKeysList = QList<MenuItemKeys>;
// One element of EventGroup's a(isvu). All four fields have to be read to get past the structure,
// although only id and eventId decide what happens.
struct MenuEvent {
    qint32 id = 0;
    QString eventId;
    QDBusVariant data;
    quint32 timestamp = 0;
};
using MenuEvents = QList<MenuEvent>;

} // namespace platform::status_notifier

// These stand at global scope because the macro specialises a template of Qt's own, and before the
// first QVariant::fromValue() or qdbus_cast() of the types. QList of a declared type needs no line
// of its own.
Q_DECLARE_METATYPE(platform::status_notifier::Image)
Q_DECLARE_METATYPE(platform::status_notifier::ToolTip)
Q_DECLARE_METATYPE(platform::status_notifier::MenuLayout)
Q_DECLARE_METATYPE(platform::status_notifier::MenuItem)
Q_DECLARE_METATYPE(platform::status_notifier::MenuItemKeys)
Q_DECLARE_METATYPE(platform::status_notifier::MenuEvent)

namespace platform::status_notifier {

// Qt works out a type's bus signature by running this operator on a default-made value, so the
// fields written here, in this order, are the signature. Each writer below has to write its full
// shape even when the value is empty.
QDBusArgument& operator<<(QDBusArgument& argument, const Image& image)
{
    argument.beginStructure();
    argument << image.width << image.height << image.pixels;
    argument.endStructure();
    return argument;
}
// Reads the fields in the order in which the writer puts them. The two operators of a type have to
// be changed together, or the reader meets a type it does not expect.
const QDBusArgument& operator>>(const QDBusArgument& argument, Image& image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.pixels;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const ToolTip& tip)
{
    argument.beginStructure();
    argument << tip.iconName << tip.images << tip.title << tip.text;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, ToolTip& tip)
{
    argument.beginStructure();
    argument >> tip.iconName >> tip.images >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

// Writes one level itself. The deeper levels follow because each child is a variant holding a
// MenuLayout, whose marshalling comes back to this operator.
QDBusArgument& operator<<(QDBusArgument& argument, const MenuLayout& layout)
{
    argument.beginStructure();
    argument << layout.id << layout.properties;
    // The element type is given up front, so a node without children still goes out as an empty
    // "av" and not as an array of unknown type.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const QVariant& child : layout.children)
        argument << QDBusVariant(child);
    argument.endArray();
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuLayout& layout)
{
    argument.beginStructure();
    argument >> layout.id >> layout.properties;
    argument.beginArray();
    // The target may hold children from earlier use. Without this they would stay in front of the
    // ones read now.
    layout.children.clear();
    // The count is not known beforehand, so the loop runs until the array is used up; an empty
    // array leaves the list empty.
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // Takes off the bus's variant wrapper, so the list holds the same plain values that the
        // writer wraps again.
        layout.children << child.variant();
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuItem& item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItem& item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemKeys& keys)
{
    argument.beginStructure();
    argument << keys.id << keys.names;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemKeys& keys)
{
    argument.beginStructure();
    argument >> keys.id >> keys.names;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuEvent& event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEvent& event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

} // namespace platform::status_notifier

namespace platform {

using namespace status_notifier;

// The conventional path: a watcher that is given only a service name, as registerWith() does,
// looks for the item here.
const QString StatusNotifierItem::kItemPath = QStringLiteral("/StatusNotifierItem");
// Panels learn this path from the item's Menu property, so the object registered in start() and
// that property both have to use this constant.
const QString StatusNotifierItem::kMenuPath = QStringLiteral("/TrayMenu");

namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
// In registerWith() this is the interface of the call, while the destination is the particular
// watcher passed in.
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// Makes the structs known to Qt's bus code. It has to run before one of them is sent, received or
// turned into a signature, which is why the item's constructor calls it ahead of start().
void registerTypes()
{
    // A local static is initialised once, so later items of the process pass straight through, and
    // the language makes that hold across threads too.
    static const bool registered = [] {
        qDBusRegisterMetaType<Image>();
        qDBusRegisterMetaType<Images>();
        qDBusRegisterMetaType<ToolTip>();
        qDBusRegisterMetaType<MenuLayout>();
        qDBusRegisterMetaType<MenuItem>();
        qDBusRegisterMetaType<MenuItems>();
        qDBusRegisterMetaType<MenuItemKeys>();
        qDBusRegisterMetaType<MenuItemKeysList>();
        qDBusRegisterMetaType<MenuEvent>();
        qDBusRegisterMetaType<MenuEvents>();
        return true;
    }();
    Q_UNUSED(registered);
}

// A call that is not one of the documented ones, or not with their
// arguments: answered with an error and logged, and nothing done.
void refuse(const QDBusMessage& call, const QDBusConnection& connection, const QString& error,
            const QString& why)
{
    // Logged before the check for a wanted reply, so a refused call that expects no answer still
    // leaves a trace.
    writeErrorLine(QStringLiteral("bandeja: petición rechazada: %1.%2(%3): %4")
                       .arg(call.interface(), call.member(), call.signature(), why));
    // A caller can flag its call as needing no reply; an error sent back to it would be a message
    // that nobody waits for.
    if (!call.isReplyRequired())
        return;
    connection.send(call.createErrorReply(error, why));
}

// Also the answer to a known method with the wrong argument types, since the handlers match name
// and signature together.
void refuseMethod(const QDBusMessage& call, const QDBusConnection& connection)
{
    refuse(call, connection, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
           QStringLiteral("no es un método de este objeto"));
}

// For calls whose types are right but whose values are not, such as an id that is not in the menu
// or an unknown scroll orientation.
void refuseArguments(const QDBusMessage& call, const QDBusConnection& connection,
                     const QString& why)
{
    refuse(call, connection, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), why);
}

// The icon at the sizes panels draw, largest last.
Images imagesOf(const QIcon& icon)
{
    Images images;
    // An icon gives a smaller picture when it has none as large as asked, so the same size can
    // come back several times. With a single 32-pixel picture, 16, 22, 24 and 32 come out as
    // asked, 48 and 64 both give 32 again, and four images are sent instead of six.
    QList<QSize> seen;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        // The ratio of 1.0 keeps the result in plain pixels; with a scaled screen's ratio the
        // picture could be larger than the side named here.
        QImage image = icon.pixmap(QSize(side, side), 1.0).toImage();
        // An icon without a picture gives null images, so the result is then an empty list, which
        // still marshals as a valid empty array.
        if (image.isNull() || seen.contains(image.size()))
            continue;
        seen << image.size();
        // The copy loop reads each pixel as one 32-bit value with alpha not multiplied in. Other
        // formats have another pixel size or meaning, so the conversion has to come before the
        // scan lines are read.
        image = image.convertToFormat(QImage::Format_ARGB32);
        Image out{.width = image.width(), .height = image.height(), .pixels = {}};
        // Four bytes to a pixel: a 22 by 22 image takes 1936. The first factor is a qsizetype so
        // that the whole product is worked out in that type.
        out.pixels.resize(qsizetype(4) * image.width() * image.height());
        // Taken after the resize, since resizing may move the buffer. The pointer then runs
        // through all rows without a gap, as the wire format has no row padding.
        auto* pixels = reinterpret_cast<quint32*>(out.pixels.data());
        // Goes by scan line because the image's own rows are addressed separately. Each value is
        // turned to big-endian: 0xFF102030 becomes the bytes FF 10 20 30, alpha first, on any
        // machine.
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *pixels++ = qToBigEndian(line[x]);
        }
        images << out;
    }
    return images;
}

// The interfaces whose properties an object offers, and how it answers
// the properties interface for them: Get and GetAll, never Set (all are
// read-only).
bool answerProperties(const QDBusMessage& call, const QDBusConnection& connection,
                      const QString& interface, const QVariantMap& properties)
{
    // Every path below sends or refuses and then returns true, so the caller can pass the result
    // on as "handled" and Qt adds no second reply.
    const QVariantList arguments = call.arguments();
    // The signature is checked along with the name, which is what allows at(0) and at(1) below
    // without looking at the number of arguments.
    if (call.member() == QLatin1String("Get") && call.signature() == QLatin1String("ss")) {
        const QString name = arguments.at(1).toString();
        if (arguments.at(0).toString() != interface || !properties.contains(name)) {
            refuse(call, connection, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                   QStringLiteral("no hay tal propiedad: %1.%2")
                       .arg(arguments.at(0).toString(), name));
            return true;
        }
        // Get is defined to return a variant, so the value is wrapped in QDBusVariant. Unwrapped,
        // the reply would carry the bare type, "s" for a title instead of "v".
        connection.send(call.createReply(QVariant::fromValue(QDBusVariant(properties[name]))));
        return true;
    }
    if (call.member() == QLatin1String("GetAll") && call.signature() == QLatin1String("s")) {
        // Asked of the properties interface itself, as a generic proxy
        // does when it is made for it, the answer is that it has none.
        const QString asked = arguments.at(0).toString();
        if (asked == kPropertiesInterface) {
            connection.send(call.createReply(QVariant::fromValue(QVariantMap())));
            return true;
        }
        if (asked != interface) {
            refuse(call, connection, QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                   QStringLiteral("no hay tal interfaz: %1").arg(asked));
            return true;
        }
        // A QVariantMap goes out as a{sv}, which wraps each value by itself, so no QDBusVariant is
        // needed here as it is for Get.
        connection.send(call.createReply(QVariant::fromValue(properties)));
        return true;
    }
    // Has its own branch so that a writer is told the property is read-only rather than that the
    // method is unknown.
    if (call.member() == QLatin1String("Set") && call.signature() == QLatin1String("ssv")) {
        refuse(call, connection, QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
               QStringLiteral("las propiedades son de solo lectura"));
        return true;
    }
    refuseMethod(call, connection);
    return true;
}

// Whether a call is the introspection Qt answers itself from introspect().
bool isIntrospection(const QDBusMessage& call)
{
    // The handlers return false for this call, which leaves it to Qt; refusing it would hide the
    // objects from generic tools.
    return call.interface() == kIntrospectableInterface &&
           call.member() == QLatin1String("Introspect") && call.signature().isEmpty();
}

// The call's interface, an empty one naming the object's own.
bool isFor(const QDBusMessage& call, const QString& interface)
{
    // The bus allows a method call to leave its interface out. Each object here has one interface
    // of its own, so such a call is not ambiguous.
    return call.interface().isEmpty() || call.interface() == interface;
}

// Runs an action after the reply has gone out, and only while its item lives.
void later(StatusNotifierItem* item, const std::function<void()>& action)
{
    // An empty function is skipped here, so callers may pass a callback that was not set. The
    // queued call keeps its own copy of the action and runs it from the event loop, outside the
    // message handler.
    if (action)
        QMetaObject::invokeMethod(item, action, Qt::QueuedConnection);
}

} // namespace

// org.kde.StatusNotifierItem at /StatusNotifierItem.
class StatusNotifierObject : public QDBusVirtualObject {
public:
    // Called while the item is still being constructed, so it may store the pointer but not use
    // it.
    explicit StatusNotifierObject(StatusNotifierItem* item) : m_item(item) {}

    // Written by hand and not derived from the code, so a property or method changed in
    // properties() or handleMessage() has to be changed here too, types included. The path is
    // ignored, since the object is registered at one path.
    QString introspect(const QString&) const override
    {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierItem\">"
            "<property name=\"Category\" type=\"s\" access=\"read\"/>"
            "<property name=\"Id\" type=\"s\" access=\"read\"/>"
            "<property name=\"Title\" type=\"s\" access=\"read\"/>"
            "<property name=\"Status\" type=\"s\" access=\"read\"/>"
            "<property name=\"WindowId\" type=\"i\" access=\"read\"/>"
            "<property name=\"IconThemePath\" type=\"s\" access=\"read\"/>"
            "<property name=\"IconName\" type=\"s\" access=\"read\"/>"
            "<property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
            "<property name=\"OverlayIconName\" type=\"s\" access=\"read\"/>"
            "<property name=\"OverlayIconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
            "<property name=\"AttentionIconName\" type=\"s\" access=\"read\"/>"
            "<property name=\"AttentionIconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
            "<property name=\"AttentionMovieName\" type=\"s\" access=\"read\"/>"
            "<property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>"
            "<property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>"
            "<property name=\"Menu\" type=\"o\" access=\"read\"/>"
            "<method name=\"ContextMenu\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
            "<method name=\"Activate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
            "<method name=\"SecondaryActivate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
            "<method name=\"Scroll\"><arg name=\"delta\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"orientation\" type=\"s\" direction=\"in\"/></method>"
            "<method name=\"ProvideXdgActivationToken\">"
            "<arg name=\"token\" type=\"s\" direction=\"in\"/></method>"
            "<signal name=\"NewTitle\"/><signal name=\"NewIcon\"/>"
            "<signal name=\"NewAttentionIcon\"/><signal name=\"NewOverlayIcon\"/>"
            "<signal name=\"NewToolTip\"/>"
            "<signal name=\"NewStatus\"><arg name=\"status\" type=\"s\"/></signal>"
            "</interface>");
    }

    // True means the call was answered or refused here; false leaves it to Qt. The order matters:
    // introspection and properties have interfaces of their own and have to be picked out before
    // isFor() refuses foreign ones.
    bool handleMessage(const QDBusMessage& call, const QDBusConnection& connection) override
    {
        if (call.type() != QDBusMessage::MethodCallMessage)
            return false;
        if (isIntrospection(call))
            return false;
        if (call.interface() == kPropertiesInterface)
            return answerProperties(call, connection, kItemInterface, properties());
        if (!isFor(call, kItemInterface)) {
            refuseMethod(call, connection);
            return true;
        }
        const QString member = call.member();
        const QVariantList arguments = call.arguments();
        const TrayItemContent& content = m_item->content();
        // Shared by the three pointer methods. Activate with other arguments matches no branch and
        // ends in refuseMethod().
        const bool atPoint = call.signature() == QLatin1String("ii");
        if (member == QLatin1String("Activate") && atPoint) {
            // The reply is sent before the action is queued, so a panel does not wait while a
            // window is being built.
            connection.send(call.createReply());
            later(m_item, content.activate);
        } else if (member == QLatin1String("ContextMenu") && atPoint) {
            connection.send(call.createReply());
            const QPoint where(arguments.at(0).toInt(), arguments.at(1).toInt());
            // The check has to be made here: the lambda wrapped round an empty function would
            // itself not be empty, would pass the check in later() and would throw when called.
            // The lambda takes copies, so it does not depend on the content or the message still
            // being there.
            if (content.contextMenu)
                later(m_item, [show = content.contextMenu, where] { show(where); });
        } else if (member == QLatin1String("SecondaryActivate") && atPoint) {
            // A middle click: nothing of the prompter's answers to it.
            connection.send(call.createReply());
        } else if (member == QLatin1String("Scroll") && call.signature() == QLatin1String("is")) {
            // The comparison is exact, lower case included. A valid scroll is acknowledged and has
            // no further effect.
            const QString orientation = arguments.at(1).toString();
            if (orientation != QLatin1String("vertical") &&
                orientation != QLatin1String("horizontal")) {
                refuseArguments(call, connection,
                                QStringLiteral("orientación desconocida: %1").arg(orientation));
                return true;
            }
            connection.send(call.createReply());
        } else if (member == QLatin1String("ProvideXdgActivationToken") &&
                   call.signature() == QLatin1String("s")) {
            // Plasma's token for raising a window on Wayland; the panel
            // shows without taking the keyboard, so it is not needed.
            connection.send(call.createReply());
        } else {
            refuseMethod(call, connection);
        }
        return true;
    }

private:
    // Built anew for each Get or GetAll, the icon's pixels included, so the answer follows the
    // content without a cache to refresh. The value types have to match those in introspect().
    // ItemIsMenu is false so that a primary click comes as Activate and does not open the menu.
    QVariantMap properties() const
    {
        const TrayItemContent& content = m_item->content();
        // Rendered once and used for both IconPixmap and the tool tip, which are therefore the
        // same pictures.
        const Images icon = imagesOf(content.icon);
        const QString none;
        return {
            {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
            {QStringLiteral("Id"), content.id},
            {QStringLiteral("Title"), content.title},
            {QStringLiteral("Status"), QStringLiteral("Active")},
            {QStringLiteral("WindowId"), qint32(0)},
            {QStringLiteral("IconThemePath"), none},
            {QStringLiteral("IconName"), content.icon.name()},
            {QStringLiteral("IconPixmap"), QVariant::fromValue(icon)},
            {QStringLiteral("OverlayIconName"), none},
            {QStringLiteral("OverlayIconPixmap"), QVariant::fromValue(Images())},
            {QStringLiteral("AttentionIconName"), none},
            {QStringLiteral("AttentionIconPixmap"), QVariant::fromValue(Images())},
            {QStringLiteral("AttentionMovieName"), none},
            {QStringLiteral("ToolTip"), QVariant::fromValue(ToolTip{.iconName = content.icon.name(),
                                                                    .images = icon,
                                                                    .title = content.toolTip,
                                                                    .text = none})},
            {QStringLiteral("ItemIsMenu"), false},
            {QStringLiteral("Menu"),
             QVariant::fromValue(QDBusObjectPath(StatusNotifierItem::kMenuPath))},
        };
    }

    // Not owned: the item holds this object in a unique_ptr, so the pointer is valid for as long
    // as the object exists.
    StatusNotifierItem* const m_item;
};

// com.canonical.dbusmenu at /TrayMenu (not /MenuBar, under which Qt puts
// the windows' global menus where a desktop shows them): the entries as a
// menu of one level, the root being 0 and each entry its place plus one.
class DBusMenuObject : public QDBusVirtualObject {
public:
    // As with the other object, the item is not finished yet at this point, so just the pointer is
    // kept.
    explicit DBusMenuObject(StatusNotifierItem* item) : m_item(item) {}

    // The signatures here are the ones handleMessage() compares with, such as "iias" for
    // GetLayout's three inputs. A change to one needs the same change in the other.
    QString introspect(const QString&) const override
    {
        return QStringLiteral(
            "<interface name=\"com.canonical.dbusmenu\">"
            "<property name=\"Version\" type=\"u\" access=\"read\"/>"
            "<property name=\"TextDirection\" type=\"s\" access=\"read\"/>"
            "<property name=\"Status\" type=\"s\" access=\"read\"/>"
            "<property name=\"IconThemePath\" type=\"as\" access=\"read\"/>"
            "<method name=\"GetLayout\"><arg type=\"i\" name=\"parentId\" direction=\"in\"/>"
            "<arg type=\"i\" name=\"recursionDepth\" direction=\"in\"/>"
            "<arg type=\"as\" name=\"propertyNames\" direction=\"in\"/>"
            "<arg type=\"u\" name=\"revision\" direction=\"out\"/>"
            "<arg type=\"(ia{sv}av)\" name=\"layout\" direction=\"out\"/></method>"
            "<method name=\"GetGroupProperties\"><arg type=\"ai\" name=\"ids\" direction=\"in\"/>"
            "<arg type=\"as\" name=\"propertyNames\" direction=\"in\"/>"
            "<arg type=\"a(ia{sv})\" name=\"properties\" direction=\"out\"/></method>"
            "<method name=\"GetProperty\"><arg type=\"i\" name=\"id\" direction=\"in\"/>"
            "<arg type=\"s\" name=\"name\" direction=\"in\"/>"
            "<arg type=\"v\" name=\"value\" direction=\"out\"/></method>"
            "<method name=\"Event\"><arg type=\"i\" name=\"id\" direction=\"in\"/>"
            "<arg type=\"s\" name=\"eventId\" direction=\"in\"/>"
            "<arg type=\"v\" name=\"data\" direction=\"in\"/>"
            "<arg type=\"u\" name=\"timestamp\" direction=\"in\"/></method>"
            "<method name=\"EventGroup\"><arg type=\"a(isvu)\" name=\"events\" direction=\"in\"/>"
            "<arg type=\"ai\" name=\"idErrors\" direction=\"out\"/></method>"
            "<method name=\"AboutToShow\"><arg type=\"i\" name=\"id\" direction=\"in\"/>"
            "<arg type=\"b\" name=\"needUpdate\" direction=\"out\"/></method>"
            "<method name=\"AboutToShowGroup\"><arg type=\"ai\" name=\"ids\" direction=\"in\"/>"
            "<arg type=\"ai\" name=\"updatesNeeded\" direction=\"out\"/>"
            "<arg type=\"ai\" name=\"idErrors\" direction=\"out\"/></method>"
            "<signal name=\"ItemsPropertiesUpdated\">"
            "<arg type=\"a(ia{sv})\" name=\"updatedProps\" direction=\"out\"/>"
            "<arg type=\"a(ias)\" name=\"removedProps\" direction=\"out\"/></signal>"
            "<signal name=\"LayoutUpdated\"><arg type=\"u\" name=\"revision\" direction=\"out\"/>"
            "<arg type=\"i\" name=\"parent\" direction=\"out\"/></signal>"
            "<signal name=\"ItemActivationRequested\">"
            "<arg type=\"i\" name=\"id\" direction=\"out\"/>"
            "<arg type=\"u\" name=\"timestamp\" direction=\"out\"/></signal>"
            "</interface>");
    }

    // Same order as in the item's object: what Qt answers first, then properties, then this
    // interface's own methods. The property values are constants, so they are built in place.
    bool handleMessage(const QDBusMessage& call, const QDBusConnection& connection) override
    {
        if (call.type() != QDBusMessage::MethodCallMessage)
            return false;
        if (isIntrospection(call))
            return false;
        if (call.interface() == kPropertiesInterface) {
            return answerProperties(call, connection, kMenuInterface,
                                    {{QStringLiteral("Version"), uint(3)},
                                     {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
                                     {QStringLiteral("Status"), QStringLiteral("normal")},
                                     {QStringLiteral("IconThemePath"), QStringList()}});
        }
        if (!isFor(call, kMenuInterface)) {
            refuseMethod(call, connection);
            return true;
        }
        const QString member = call.member();
        const QString signature = call.signature();
        const QVariantList arguments = call.arguments();
        // Each branch tests the name together with the full input signature. The handlers rely on
        // that: they read arguments by position and do not check count or type again.
        if (member == QLatin1String("GetLayout") && signature == QLatin1String("iias"))
            getLayout(call, connection, arguments);
        else if (member == QLatin1String("GetGroupProperties") &&
                 signature == QLatin1String("aias"))
            getGroupProperties(call, connection, arguments);
        else if (member == QLatin1String("GetProperty") && signature == QLatin1String("is"))
            getProperty(call, connection, arguments);
        else if (member == QLatin1String("Event") && signature == QLatin1String("isvu"))
            oneEvent(call, connection, arguments);
        else if (member == QLatin1String("EventGroup") && signature == QLatin1String("a(isvu)"))
            eventGroup(call, connection, arguments);
        else if (member == QLatin1String("AboutToShow") && signature == QLatin1String("i"))
            aboutToShow(call, connection, arguments);
        else if (member == QLatin1String("AboutToShowGroup") && signature == QLatin1String("ai"))
            aboutToShowGroup(call, connection, arguments);
        else
            refuseMethod(call, connection);
        return true;
    }

    // An entry's properties as the menu's clients read them.
    static QVariantMap propertiesOf(const TrayMenuEntry& entry)
    {
        // An empty label is how an entry says it is a separator. Its other fields are then left
        // out, and take() refuses clicks on it by the same test.
        if (entry.label.isEmpty())
            return {{QStringLiteral("type"), QStringLiteral("separator")}};
        // An underscore marks the access key; the label's own are doubled.
        QVariantMap properties{
            {QStringLiteral("label"), QString(entry.label).replace(u'_', QStringLiteral("__"))}};
        // Entries that cannot be checked carry no toggle properties at all, and clients then draw
        // no mark. The label "a_b" of such an entry gives just {label: "a__b"}.
        if (entry.checkable) {
            properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
            properties.insert(QStringLiteral("toggle-state"), qint32(entry.checked ? 1 : 0));
        }
        return properties;
    }

private:
    // A reference to the item's live content, not a copy. Ids are positions in this vector, so
    // they keep their meaning as long as entries are not added, removed or moved.
    const std::vector<TrayMenuEntry>& entries() const { return m_item->content().menu; }

    // The lower bound is tested first so that a negative id is not turned into a huge size_t. With
    // three entries, 1 to 3 pass and -1, 0 and 4 do not.
    bool isEntry(qint32 id) const { return id >= 1 && size_t(id) <= entries().size(); }
    // Adds the root, which has properties and a layout but no TrayMenuEntry behind it. Code that
    // indexes entries() has to deal with 0 separately.
    bool isNode(qint32 id) const { return id == 0 || isEntry(id); }

    // The id has to have passed isNode(), as nothing is checked here before the vector is indexed.
    // Id 1 reads entries()[0].
    QVariantMap propertiesOf(qint32 id, const QStringList& names) const
    {
        QVariantMap all =
            id == 0 ? QVariantMap{{QStringLiteral("children-display"), QStringLiteral("submenu")}}
                    : propertiesOf(entries()[size_t(id - 1)]);
        // An empty list of names asks for everything, as the menu protocol defines it.
        if (names.isEmpty())
            return all;
        QVariantMap asked;
        // Names the node does not have are passed over silently, and a name given twice appears
        // once because the result is a map.
        for (const QString& name : names) {
            if (all.contains(name))
                asked.insert(name, all[name]);
        }
        return asked;
    }

    void getLayout(const QDBusMessage& call, const QDBusConnection& connection,
                   const QVariantList& arguments) const
    {
        const qint32 parent = arguments.at(0).toInt();
        const qint32 depth = arguments.at(1).toInt();
        const QStringList names = arguments.at(2).toStringList();
        // Checked before propertiesOf() is called, which would index outside the vector for an
        // unknown id.
        if (!isNode(parent)) {
            refuseArguments(call, connection, QStringLiteral("no hay tal entrada: %1").arg(parent));
            return;
        }
        MenuLayout layout{.id = parent, .properties = propertiesOf(parent, names), .children = {}};
        // Entries have no children; the root's come unless depth is 0.
        if (parent == 0 && depth != 0) {
            // Ends at the first id that is no entry, so an empty menu gives a root without
            // children. As there is one level, a depth of -1 (no limit), 1 or 5 gives the same
            // answer, while 0 gives the root alone.
            for (qint32 id = 1; isEntry(id); ++id) {
                layout.children << QVariant::fromValue(
                    MenuLayout{.id = id, .properties = propertiesOf(id, names), .children = {}});
            }
        }
        // Revision and layout are taken in the same call, so the number belongs to the state sent.
        // A client compares it with the one in LayoutUpdated to see whether its copy is old.
        connection.send(
            call.createReply({QVariant(m_item->menuRevision()), QVariant::fromValue(layout)}));
    }

    void getGroupProperties(const QDBusMessage& call, const QDBusConnection& connection,
                            const QVariantList& arguments) const
    {
        // Qt leaves an "ai" argument undecoded inside its QVariant, so it needs qdbus_cast. The
        // "as" on the next line is decoded by Qt itself and can be read directly.
        const auto ids = qdbus_cast<QList<int>>(arguments.at(0));
        const QStringList names = arguments.at(1).toStringList();
        MenuItems items;
        // Keeps the order asked for, and an id asked for twice is answered twice. If no id is
        // known, the reply is an empty list and not an error.
        for (const qint32 id : ids) {
            // Ids that are not there are left out, as the protocol has it.
            if (isNode(id))
                items << MenuItem{.id = id, .properties = propertiesOf(id, names)};
        }
        connection.send(call.createReply(QVariant::fromValue(items)));
    }

    void getProperty(const QDBusMessage& call, const QDBusConnection& connection,
                     const QVariantList& arguments) const
    {
        const qint32 id = arguments.at(0).toInt();
        const QString name = arguments.at(1).toString();
        if (!isNode(id)) {
            refuseArguments(call, connection, QStringLiteral("no hay tal entrada: %1").arg(id));
            return;
        }
        // Fetched without a filter, because the filter drops missing names silently and here a
        // missing one has to be reported. Asking a separator for "label" ends in the refusal
        // below.
        const QVariantMap properties = propertiesOf(id, {});
        if (!properties.contains(name)) {
            refuseArguments(call, connection,
                            QStringLiteral("la entrada %1 no tiene %2").arg(id).arg(name));
            return;
        }
        connection.send(call.createReply(QVariant::fromValue(QDBusVariant(properties[name]))));
    }

    // Whether an event is one the protocol names (a vendor's own start with
    // "x-"); only a click does anything.
    static bool isKnownEvent(const QString& eventId)
    {
        // Exact, case-sensitive names. The harmless ones are accepted so that hosts that send them
        // as the pointer moves get no errors and do not fill the log.
        return eventId == QLatin1String("clicked") || eventId == QLatin1String("hovered") ||
               eventId == QLatin1String("opened") || eventId == QLatin1String("closed") ||
               eventId.startsWith(QLatin1String("x-"));
    }

    // Acts on one event; false when it names no entry or no known event.
    bool take(qint32 id, const QString& eventId) const
    {
        // Shared by Event and EventGroup, so both judge an event in the same way. The result says
        // whether the event was valid, not whether something was run.
        if (!isNode(id) || !isKnownEvent(eventId))
            return false;
        // The root passes isNode() but has no entry, so it is kept from the index below: a click
        // on it is accepted and does nothing.
        if (id != 0 && eventId == QLatin1String("clicked")) {
            const TrayMenuEntry& entry = entries()[size_t(id - 1)];
            if (entry.label.isEmpty())
                return false; // a separator is not clicked
            // Only queued here, so the reply does not wait for the action. An entry without an
            // action is still a valid click; later() simply skips it.
            later(m_item, entry.chosen);
        }
        return true;
    }

    void oneEvent(const QDBusMessage& call, const QDBusConnection& connection,
                  const QVariantList& arguments) const
    {
        // The event's data and timestamp, arguments 2 and 3, are not read.
        const qint32 id = arguments.at(0).toInt();
        const QString eventId = arguments.at(1).toString();
        if (!take(id, eventId)) {
            refuseArguments(
                call, connection,
                QStringLiteral("no hay tal entrada o suceso: %1 %2").arg(id).arg(eventId));
            return;
        }
        connection.send(call.createReply());
    }

    void eventGroup(const QDBusMessage& call, const QDBusConnection& connection,
                    const QVariantList& arguments) const
    {
        const auto events = qdbus_cast<MenuEvents>(arguments.at(0));
        QList<int> failed;
        // Events are taken in the order given, and a bad one does not stop those after it. An id
        // is listed once for each of its failed events.
        for (const MenuEvent& one : events) {
            if (!take(one.id, one.eventId))
                failed << one.id;
        }
        // An error is sent only when nothing in a group that has events could be used. With three
        // entries, clicks on 2 and 9 run entry 2 and return [9]; a click on 9 alone is an error;
        // an empty group returns an empty list.
        if (!events.isEmpty() && failed.size() == events.size()) {
            refuseArguments(call, connection, QStringLiteral("ninguna entrada o suceso conocido"));
            return;
        }
        connection.send(call.createReply(QVariant::fromValue(failed)));
    }

    void aboutToShow(const QDBusMessage& call, const QDBusConnection& connection,
                     const QVariantList& arguments) const
    {
        const qint32 id = arguments.at(0).toInt();
        // The id is checked even though the answer does not depend on it, so a client holding an
        // outdated menu learns of it.
        if (!isNode(id)) {
            refuseArguments(call, connection, QStringLiteral("no hay tal entrada: %1").arg(id));
            return;
        }
        // The layout is always current: nothing to fetch before showing.
        connection.send(call.createReply(false));
    }

    void aboutToShowGroup(const QDBusMessage& call, const QDBusConnection& connection,
                          const QVariantList& arguments) const
    {
        // Unlike eventGroup(), this succeeds even when every id is unknown: the bad ids come back
        // in the second list.
        QList<int> unknown;
        for (const qint32 id : qdbus_cast<QList<int>>(arguments.at(0))) {
            if (!isNode(id))
                unknown << id;
        }
        // The first list, of menus that need an update, is empty for the same reason that
        // AboutToShow answers false. It has to be a typed QList<int> to go out as "ai".
        connection.send(
            call.createReply({QVariant::fromValue(QList<int>()), QVariant::fromValue(unknown)}));
    }

    // Not owned: the item owns this object and so outlives it.
    StatusNotifierItem* const m_item;
};

// Touches nothing on the bus; that waits for start(). The two objects get a pointer to an item
// still under construction, which works because they do no more than store it.
StatusNotifierItem::StatusNotifierItem(const QDBusConnection& bus, TrayItemContent content,
                                       QObject* parent)
    : QObject(parent), m_bus(std::make_unique<QDBusConnection>(bus)), m_content(std::move(content)),
      m_itemObject(std::make_unique<StatusNotifierObject>(this)),
      m_menuObject(std::make_unique<DBusMenuObject>(this))
{
    // Done here so that the types are known before start() makes the objects reachable and calls
    // can come in.
    registerTypes();
}

StatusNotifierItem::~StatusNotifierItem()
{
    // The name goes first: the watcher drops an item whose name goes.
    if (m_ownsName)
        m_bus->unregisterService(m_serviceName);
    // Each step of start() has its own flag, so an item that got only halfway undoes just what it
    // did. The objects still exist here, since members are destroyed after this body, so the bus
    // lets go of them first.
    if (m_itemRegistered)
        m_bus->unregisterObject(kItemPath);
    if (m_menuRegistered)
        m_bus->unregisterObject(kMenuPath);
}

// Returns false as soon as a step fails and leaves the earlier steps in place for the destructor
// to undo. It has to succeed before registerWith() does anything.
bool StatusNotifierItem::start()
{
    if (!m_bus->isConnected())
        return false;
    // The objects are there before the name, so a panel that sees the name
    // finds them.
    m_itemRegistered = m_bus->registerVirtualObject(kItemPath, m_itemObject.get());
    // Tried even when the first registration failed; both flags then say truly what there is to
    // undo.
    m_menuRegistered = m_bus->registerVirtualObject(kMenuPath, m_menuObject.get());
    if (!m_itemRegistered || !m_menuRegistered)
        return false;
    // A name of its own each time, as the protocol names items: a panel
    // that still knows an earlier item of this process never takes the new
    // one for it.
    static int made = 0;
    // For process 4321 the first item is org.kde.StatusNotifierItem-4321-1 and the next ends in
    // -2. The process id keeps it apart from other programs, the counter from this one's other
    // items.
    m_serviceName = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(++made);
    // Any result other than Owned counts as failure, so the destructor gives up a name only if
    // this item holds it.
    m_ownsName = claimBusName(*m_bus, m_serviceName) == BusNameClaim::Owned;
    return m_ownsName;
}

void StatusNotifierItem::registerWith(const QString& watcher)
{
    // Without its name the item could not be found by a panel, and without a watcher there is
    // nobody to ask, so the call is silently ignored and neither signal follows.
    if (!m_ownsName || watcher.isEmpty())
        return;
    // Remembered before the call goes out, because the answer is compared with it. The item counts
    // as not listed until this watcher has said yes.
    m_watcher = watcher;
    m_listed = false;
    // Sent to that process, not to the watcher's name: a watcher that
    // starts meanwhile is asked on its own, once.
    QDBusMessage call = QDBusMessage::createMethodCall(
        watcher, QStringLiteral("/StatusNotifierWatcher"), kWatcherService,
        QStringLiteral("RegisterStatusNotifierItem"));
    // Only the name is sent; the watcher adds the usual object path, which is kItemPath.
    call << m_serviceName;
    // Asynchronous, so a hanging panel does not block the interface; after 5000 ms the call ends
    // as an error. The watcher object is a child of this item and goes with it, so the lambda
    // cannot run on a destroyed item.
    auto* answer = new QDBusPendingCallWatcher(m_bus->asyncCall(call, 5000), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this, watcher](QDBusPendingCallWatcher* reply) {
                // Put first so that each way out below frees the object. It is deferred because
                // the object is still emitting the signal being handled.
                reply->deleteLater();
                // If A is asked and then B before A has answered, A's late answer, good or bad,
                // changes nothing and emits nothing; only B's counts.
                if (watcher != m_watcher)
                    return; // an answer from a watcher since gone
                // A timeout and a watcher that has vanished arrive here as well as a plain
                // refusal. The item stays unlisted but keeps its name and objects, so
                // registerWith() can be called again.
                if (reply->isError()) {
                    writeErrorLine(QStringLiteral("bandeja: el panel no ha aceptado el icono: %1")
                                       .arg(reply->error().message()));
                    emit refused();
                    return;
                }
                // Set before the signal, so that slots connected to it already find the item
                // listed.
                m_listed = true;
                emit registered();
            });
}

// Changes the content first and tells the bus afterwards, so a panel that asks at once on hearing
// the signals reads the new state.
void StatusNotifierItem::setChecked(int entry, bool checked)
{
    // The entry is a position counted from 0, not a menu id. The sign is tested before the cast,
    // as in isEntry(); a position outside the menu is ignored.
    if (entry < 0 || size_t(entry) >= m_content.menu.size())
        return;
    TrayMenuEntry& changed = m_content.menu[size_t(entry)];
    // Setting the state an entry already has raises no revision and sends no signal, so callers
    // may repeat a call freely.
    if (!changed.checkable || changed.checked == checked)
        return;
    changed.checked = checked;
    // Raised even while the menu is not on the bus, so the first GetLayout after start() reports a
    // number that fits the content.
    ++m_revision;
    if (!m_menuRegistered)
        return;
    // Menu ids start at 1 because 0 is the root: position 0 is id 1.
    const qint32 id = entry + 1;
    // Tells hosts that update single entries. It carries all of the entry's properties, not just
    // toggle-state, built by the same function as the answers to GetLayout, so the two cannot
    // differ.
    QDBusMessage properties = QDBusMessage::createSignal(kMenuPath, kMenuInterface,
                                                         QStringLiteral("ItemsPropertiesUpdated"));
    properties << QVariant::fromValue(
                      MenuItems{{.id = id, .properties = DBusMenuObject::propertiesOf(changed)}})
               << QVariant::fromValue(MenuItemKeysList());
    m_bus->send(properties);
    // A host that keeps the whole layout reads it again.
    QDBusMessage layout =
        QDBusMessage::createSignal(kMenuPath, kMenuInterface, QStringLiteral("LayoutUpdated"));
    // The new revision tells a host that its copy is old, and parent 0 names the root, so the
    // whole menu is to be read again. The 0 is typed qint32 to match the "i" declared in
    // introspect().
    layout << m_revision << qint32(0);
    m_bus->send(layout);
}

} // namespace platform
