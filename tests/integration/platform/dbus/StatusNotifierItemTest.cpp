// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dbus/StatusNotifierItem.h"

#include "support/PrivateBus.h"
#include "support/Sandbox.h"
#include "support/StdErrCapture.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

using platform::StatusNotifierItem;

namespace {

// Drives a StatusNotifierItem over a private bus the way a panel would, from a second connection,
// and checks its replies, signals and log lines. The fixture gives each test a started item whose
// callbacks note what was activated, asked for or chosen. Tests send calls through call() or
// reply(), and plain() turns the answers into ordinary Qt lists and maps. The item and the panel
// share one thread, so waiting for an answer has to run the event loop, and the item has to go
// before its bus does.
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Any value off the bus as plain Qt values: structures and arrays as lists,
// dictionaries as maps, variants unwrapped. Read this way, nothing of the
// prompter's own types is used to read what it sends.
QVariant plain(const QVariant& value)
{
    // A variant may hold another variant or an argument still to be read, so what comes out is
    // read again until neither is left.
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return value;
    // Reading moves the argument's position even though it is const, so each element is taken once
    // and in order.
    const auto argument = value.value<QDBusArgument>();
    switch (argument.currentType()) {
    case QDBusArgument::StructureType: {
        QVariantList fields;
        argument.beginStructure();
        while (!argument.atEnd())
            fields << plain(argument.asVariant());
        argument.endStructure();
        return fields;
    }
    case QDBusArgument::ArrayType: {
        QVariantList items;
        argument.beginArray();
        while (!argument.atEnd())
            items << plain(argument.asVariant());
        argument.endArray();
        return items;
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            // An entry gives its key first and its value second. The key is read in a statement of
            // its own because C++ leaves open the order in which the arguments of one call are
            // evaluated.
            const QString key = plain(argument.asVariant()).toString();
            map.insert(key, plain(argument.asVariant()));
            argument.endMapEntry();
        }
        argument.endMap();
        return map;
    }
    // Basic types come out as plain values, and so do byte arrays and string lists, whole. A
    // variant comes out as a QDBusVariant, which the next round unwraps.
    default: return plain(argument.asVariant());
    }
}

// One dbusmenu event as a panel sends it in a group.
struct Event {
    qint32 id = 0;
    QString eventId;
};

// Writes the four fields in the order in which operator>> reads them. The data is an empty string
// in a variant and the time is 0, as the tests set only the id and the event's name.
QDBusArgument& operator<<(QDBusArgument& argument, const Event& event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << QDBusVariant(QString()) << quint32(0);
    argument.endStructure();
    return argument;
}
// Reads the data and the timestamp only to get past them. Registering the type with Qt's D-Bus
// types takes both operators, though the tests only send events.
const QDBusArgument& operator>>(const QDBusArgument& argument, Event& event)
{
    QDBusVariant data;
    quint32 timestamp = 0;
    argument.beginStructure();
    argument >> event.id >> event.eventId >> data >> timestamp;
    argument.endStructure();
    return argument;
}

// The menu's signals, as a panel receives them.
class MenuSignals : public QObject {
    Q_OBJECT

public:
    QList<QDBusMessage> received;

public slots:
    // Keeps whole messages in order of arrival, so a test can tell which of two signals came
    // first.
    void receive(const QDBusMessage& message) { received << message; }
};

// The part of a panel's StatusNotifier watcher an item speaks to: it lists
// what registers, or refuses.
class FakeWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

public:
    explicit FakeWatcher(bool refuses) : m_refuses(refuses) {}
    QStringList registered;

public slots:
    // ExportAllSlots puts the slot on the bus under this very name, so renaming it would break the
    // call.
    void RegisterStatusNotifierItem(const QString& service)
    {
        // The error goes out through the call context that QDBusContext holds while a slot is
        // called from the bus. Sending it also holds back the ordinary reply, so the caller gets
        // one answer.
        if (m_refuses)
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("no"));
        else
            registered << service;
    }

private:
    const bool m_refuses;
};

} // namespace

// Has to stand outside the unnamed namespace, since it specialises a template of Qt's own.
Q_DECLARE_METATYPE(Event)

class StatusNotifierItemTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        qDBusRegisterMetaType<Event>();
        qDBusRegisterMetaType<QList<Event>>();
        m_bus = std::make_unique<PrivateBus>(runtimeFolder());
        m_panel = std::make_unique<QDBusConnection>(m_bus->connect(QStringLiteral("panel")));

        // A single flat colour makes the first pixel of each image known, whatever size it is
        // scaled to.
        QPixmap red(64, 64);
        red.fill(Qt::red);
        platform::TrayItemContent content{
            .id = QStringLiteral("quillora"),
            .title = QStringLiteral("Quillora"),
            .toolTip = QStringLiteral("Quillora, el apuntador"),
            .icon = QIcon(red),
            .menu = {},
            .activate = [this] { ++activated; },
            .contextMenu = [this](const QPoint& where) { menuAsked << where; },
        };
        const QStringList labels{QStringLiteral("Mostrar"), QStringLiteral("Con_guion"),
                                 QStringLiteral("Marcar"), QString(), QStringLiteral("Salir")};
        // Places count from 0 and the menu's ids from 1: place 2, the one that can be checked, is
        // id 3, and the empty label at place 3 becomes the separator, id 4.
        for (int place = 0; place < labels.size(); ++place) {
            content.menu.push_back({.label = labels[place],
                                    .checkable = place == 2,
                                    .checked = false,
                                    .chosen = [this, place] { chosen << place; }});
        }
        // The callbacks hold a pointer to the fixture, so the item must not be used after it is
        // gone.
        item = std::make_unique<StatusNotifierItem>(m_bus->connect(QStringLiteral("prompter")),
                                                    std::move(content));
        // A fatal failure here keeps the test's body from running, so no test calls an item that
        // did not start.
        ASSERT_TRUE(item->start());
    }

    void TearDown() override
    {
        item.reset();
        m_panel.reset();
        m_bus.reset();
        Sandbox::TearDown();
    }

    // A call from the panel's side, answered while this thread's event
    // loop runs the item.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {})
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(item->serviceName(), path, interface, method);
        message.setArguments(arguments);
        // A blocking call would hold up the very thread the item answers on. The call gives up
        // after 5000 ms, before the wait of 6000 ms ends, so a missing answer comes back as an
        // error message and not as an unfinished call.
        QDBusPendingCall pending = m_panel->asyncCall(message, 5000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 6000));
        return pending.reply();
    }
    // Makes the call and expects an ordinary reply. An error is noted as a failure without ending
    // the test, so callers take results with value(), which gives an invalid QVariant where there
    // is none.
    QVariantList reply(const QString& path, const QString& interface, const QString& method,
                       const QVariantList& arguments = {})
    {
        const QDBusMessage answer = call(path, interface, method, arguments);
        EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << answer.errorMessage().toStdString();
        QVariantList values;
        for (const QVariant& value : answer.arguments())
            values << plain(value);
        return values;
    }
    QVariantMap itemProperties()
    {
        // GetAll answers with a single map from names to values, so the first argument is the
        // whole answer, and the map is empty if there is none.
        return reply(StatusNotifierItem::kItemPath, kProperties, QStringLiteral("GetAll"),
                     {kItemInterface})
            .value(0)
            .toMap();
    }
    // The menu's layout from the root down, and its revision.
    QVariantList layout(const QStringList& names = {}, int depth = -1)
    {
        // Id 0 is the root. A depth of -1 asks for all levels, and an empty list of names for all
        // properties.
        return reply(StatusNotifierItem::kMenuPath, kMenuInterface, QStringLiteral("GetLayout"),
                     {0, depth, names});
    }
    // The properties of each entry of a layout, in order.
    static QList<QVariantMap> entriesOf(const QVariantList& layout)
    {
        QList<QVariantMap> entries;
        // The answer is [revision, root] and each node is [id, properties, children], so value(1)
        // and then value(2) lead to the root's children. A missing level reads as empty, which
        // gives an empty list.
        for (const QVariant& child : layout.value(1).toList().value(2).toList())
            entries << child.toList().value(1).toMap();
        return entries;
    }
    QDBusConnection& panel() { return *m_panel; }

    // A test may reset it early, so TearDown() can find it null.
    std::unique_ptr<StatusNotifierItem> item;
    int activated = 0;
    QList<QPoint> menuAsked;
    // Places in the menu from 0, in the order they were chosen; the id on the bus is one higher.
    QList<int> chosen;

private:
    // Members are destroyed in reverse order, which would end the bus before the item. TearDown()
    // therefore resets all three itself, the item first.
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<QDBusConnection> m_panel;
};

// Compares the properties, read in one call, with the content that SetUp() gave the item.
TEST_F(StatusNotifierItemTest, TellsThePanelWhatItIs)
{
    EXPECT_TRUE(item->serviceName().startsWith(QStringLiteral("org.kde.StatusNotifierItem-")));
    const QVariantMap properties = itemProperties();
    EXPECT_EQ(properties.value("Category"), QStringLiteral("ApplicationStatus"));
    EXPECT_EQ(properties.value("Id"), QStringLiteral("quillora"));
    EXPECT_EQ(properties.value("Title"), QStringLiteral("Quillora"));
    EXPECT_EQ(properties.value("Status"), QStringLiteral("Active"));
    EXPECT_EQ(properties.value("ItemIsMenu"), false) << "a click activates, the menu is apart";
    // The path travels as a D-Bus object path and not as a string, so it is taken out by that
    // type.
    EXPECT_EQ(properties.value("Menu").value<QDBusObjectPath>().path(),
              StatusNotifierItem::kMenuPath);
    // The tool tip: icon name, icon, title, text.
    EXPECT_EQ(properties.value("ToolTip").toList().value(2),
              QStringLiteral("Quillora, el apuntador"));

    // The icon at several sizes, each 4 bytes a pixel, alpha first, in
    // network order: the red of the icon is ff ff 00 00.
    const QVariantList images = properties.value("IconPixmap").toList();
    ASSERT_FALSE(images.isEmpty());
    QList<int> widths;
    for (const QVariant& image : images) {
        // Each image is [width, height, bytes]; one of 22 by 22 has 4 * 22 * 22 = 1936 bytes.
        const QVariantList fields = image.toList();
        const int width = fields.value(0).toInt();
        const int height = fields.value(1).toInt();
        const QByteArray pixels = fields.value(2).toByteArray();
        widths << width;
        EXPECT_EQ(pixels.size(), 4 * width * height) << width;
        // The length is given because the bytes hold zeros, where a plain C string would end.
        EXPECT_EQ(pixels.left(4), QByteArray("\xff\xff\x00\x00", 4)) << width;
    }
    // The icon handed over is 64 pixels wide, so an image of 22 has to be scaled from it.
    EXPECT_TRUE(widths.contains(22) && widths.contains(64)) << widths.size();

    // Each property alone, as a panel asks after a change.
    EXPECT_EQ(reply(StatusNotifierItem::kItemPath, kProperties, QStringLiteral("Get"),
                    {kItemInterface, QStringLiteral("Title")}),
              QVariantList{QStringLiteral("Quillora")});
    const QVariantMap menu = reply(StatusNotifierItem::kMenuPath, kProperties,
                                   QStringLiteral("GetAll"), {kMenuInterface})
                                 .value(0)
                                 .toMap();
    EXPECT_EQ(menu.value("Version"), 3u);
    EXPECT_EQ(menu.value("Status"), QStringLiteral("normal"));
}

// All five calls go through reply(), so even those without effect have to be answered without an
// error.
TEST_F(StatusNotifierItemTest, AClickActivatesAndTheMenuComesWhereAsked)
{
    const QString path = StatusNotifierItem::kItemPath;
    reply(path, kItemInterface, QStringLiteral("Activate"), {3, 4});
    reply(path, kItemInterface, QStringLiteral("ContextMenu"), {10, 20});
    // A middle click, the wheel and Plasma's activation token do nothing.
    reply(path, kItemInterface, QStringLiteral("SecondaryActivate"), {1, 1});
    reply(path, kItemInterface, QStringLiteral("Scroll"), {120, QStringLiteral("vertical")});
    reply(path, kItemInterface, QStringLiteral("ProvideXdgActivationToken"),
          {QStringLiteral("token")});
    // Lets anything the item left to the event loop run before the counts are read, so a callback
    // too many would show as well.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(menuAsked, QList<QPoint>{QPoint(10, 20)});
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(StatusNotifierItemTest, AnyOtherCallIsRefusedAndLogged)
{
    const QString object = StatusNotifierItem::kItemPath;
    const QString menu = StatusNotifierItem::kMenuPath;
    // An event's data has to travel as a variant. A bare string would change the signature of the
    // call, which would then be refused for another reason than the one tested.
    const QVariant none = QVariant::fromValue(QDBusVariant(QString()));
    struct Case {
        QString path, interface, method;
        QVariantList arguments;
        QString error;
    };
    // Calls that fit no method by name, interface or argument types get this error. Activate("3",
    // 4) is one, as its first argument is a string.
    const QString unknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
    // Calls of the right shape with a value that is not taken get this one: "diagonal" is no
    // direction, 99 is no entry, "exploded" is no event, and id 4 is the separator, which cannot
    // be clicked.
    const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    // clang-format off
    const std::vector<Case> cases{
        {object, kItemInterface, "Activate", {QStringLiteral("3"), 4}, unknownMethod},
        {object, kItemInterface, "Activate", {3}, unknownMethod},
        {object, kItemInterface, "Quit", {}, unknownMethod},
        {object, "org.example.Other", "Activate", {3, 4}, unknownMethod},
        {object, kItemInterface, "Scroll", {1, QStringLiteral("diagonal")}, invalidArgs},
        {object, kProperties, "Set", {kItemInterface, QStringLiteral("Title"), QVariant::fromValue(QDBusVariant(QStringLiteral("x")))}, "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {object, kProperties, "Get", {kItemInterface, QStringLiteral("Nonsense")}, "org.freedesktop.DBus.Error.UnknownProperty"},
        {object, kProperties, "Get", {QStringLiteral("org.example.Other"), QStringLiteral("Title")}, "org.freedesktop.DBus.Error.UnknownProperty"},
        {object, kProperties, "GetAll", {QStringLiteral("org.example.Other")}, "org.freedesktop.DBus.Error.UnknownInterface"},
        {object, kProperties, "GetAll", {1}, unknownMethod},
        {menu, kMenuInterface, "Event", {99, QStringLiteral("clicked"), none, 0u}, invalidArgs},
        {menu, kMenuInterface, "Event", {1, QStringLiteral("exploded"), none, 0u}, invalidArgs},
        {menu, kMenuInterface, "Event", {4, QStringLiteral("clicked"), none, 0u}, invalidArgs},
        {menu, kMenuInterface, "Event", {1, QStringLiteral("clicked")}, unknownMethod},
        {menu, kMenuInterface, "Event", {QStringLiteral("1"), QStringLiteral("clicked"), none, 0u}, unknownMethod},
        {menu, kMenuInterface, "GetLayout", {42, -1, QStringList()}, invalidArgs},
        {menu, kMenuInterface, "GetLayout", {0, -1}, unknownMethod},
        {menu, kMenuInterface, "GetProperty", {1, QStringLiteral("nonsense")}, invalidArgs},
        {menu, kMenuInterface, "AboutToShow", {77}, invalidArgs},
        {menu, kMenuInterface, "Delete", {1}, unknownMethod},
        {menu, kItemInterface, "Activate", {3, 4}, unknownMethod},
    };
    // clang-format on
    StdErrCapture err;
    for (const Case& refused : cases) {
        // Uses call() because reply() would count the expected errors as failures.
        const QDBusMessage answer =
            call(refused.path, refused.interface, refused.method, refused.arguments);
        EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage)
            << refused.path.toStdString() << " " << refused.method.toStdString();
        EXPECT_EQ(answer.errorName(), refused.error)
            << refused.path.toStdString() << " " << refused.method.toStdString();
    }
    // Runs whatever a refused call might have left queued, so that a callback run by mistake shows
    // in the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(activated, 0);
    EXPECT_TRUE(chosen.isEmpty());
    // One line for each case: a refusal that is not logged, or is logged twice, changes the count.
    EXPECT_EQ(err.lines({QStringLiteral("bandeja: petición rechazada")}).size(), cases.size())
        << err.text().toStdString();
    // And the item still answers.
    EXPECT_EQ(itemProperties().value("Id"), QStringLiteral("quillora"));
}

TEST_F(StatusNotifierItemTest, TheMenuLayoutCarriesTheEntriesAndTheCheckMark)
{
    const QVariantList before = layout();
    // Kept to compare with the revision after the check mark has changed.
    const uint revision = before.value(0).toUInt();
    const QVariantList root = before.value(1).toList();
    EXPECT_EQ(root.value(0), 0);
    EXPECT_EQ(root.value(1).toMap().value("children-display"), QStringLiteral("submenu"));
    QList<QVariantMap> entries = entriesOf(before);
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0].value("label"), QStringLiteral("Mostrar"));
    // In a dbusmenu label a single underscore marks the access key, so one that is meant to be
    // seen is sent doubled.
    EXPECT_EQ(entries[1].value("label"), QStringLiteral("Con__guion")) << "no access key";
    EXPECT_EQ(entries[3].value("type"), QStringLiteral("separator"));
    // An entry that cannot be checked carries no toggle type at all, rather than an empty one.
    EXPECT_FALSE(entries[0].contains("toggle-type"));
    EXPECT_EQ(entries[2].value("toggle-type"), QStringLiteral("checkmark"));
    EXPECT_EQ(entries[2].value("toggle-state"), 0);
    QList<int> ids;
    for (const QVariant& child : before.value(1).toList().value(2).toList())
        ids << child.toList().value(0).toInt();
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4, 5}));

    // The depth and the names asked for are kept to.
    EXPECT_TRUE(layout({}, 0).value(1).toList().value(2).toList().isEmpty());
    // With one name asked for, the label and the toggle type stay out, though the entry has both.
    EXPECT_EQ(entriesOf(layout({QStringLiteral("toggle-state")}))[2],
              (QVariantMap{{"toggle-state", 0}}));

    // The check mark follows, and the panel is told both ways.
    MenuSignals told;
    // The panel has to be listening before setChecked() runs, as a signal sent earlier is not kept
    // for it.
    for (const char* signal : {"ItemsPropertiesUpdated", "LayoutUpdated"}) {
        ASSERT_TRUE(panel().connect(item->serviceName(), StatusNotifierItem::kMenuPath,
                                    kMenuInterface, QString::fromLatin1(signal), &told,
                                    SLOT(receive(QDBusMessage))));
    }
    // Takes the place and not the id, so 2 is the entry that the signals and replies below call 3.
    item->setChecked(2, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.received.size() == 2; }, 5000));
    const QDBusMessage updated = told.received[0];
    EXPECT_EQ(updated.member(), QStringLiteral("ItemsPropertiesUpdated"));
    // The first argument lists [id, properties] for the entries that changed, and only the marked
    // one may be in it.
    const QVariantList changed = plain(updated.arguments().value(0)).toList();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].toList().value(0), 3);
    EXPECT_EQ(changed[0].toList().value(1).toMap().value("toggle-state"), 1);
    EXPECT_EQ(told.received[1].member(), QStringLiteral("LayoutUpdated"));

    const QVariantList after = layout();
    EXPECT_GT(after.value(0).toUInt(), revision);
    // The revision in the signal has to be the one GetLayout now gives, so a panel can tell
    // whether the layout it holds is current.
    EXPECT_EQ(told.received[1].arguments().value(0).toUInt(), after.value(0).toUInt());
    EXPECT_EQ(entriesOf(after)[2].value("toggle-state"), 1);
    EXPECT_EQ(reply(StatusNotifierItem::kMenuPath, kMenuInterface, QStringLiteral("GetProperty"),
                    {3, QStringLiteral("toggle-state")}),
              QVariantList{1});
    // Of a group, ids that are not there are left out.
    const QVariantList group =
        reply(StatusNotifierItem::kMenuPath, kMenuInterface, QStringLiteral("GetGroupProperties"),
              {QVariant::fromValue(QList<int>{3, 99}), QStringList{QStringLiteral("toggle-state")}})
            .value(0)
            .toList();
    // Id 99 is dropped without an error, so one result is left of the two ids asked for.
    ASSERT_EQ(group.size(), 1);
    EXPECT_EQ(group[0].toList().value(0), 3);
    EXPECT_EQ(group[0].toList().value(1).toMap(), (QVariantMap{{"toggle-state", 1}}));

    // The same mark again tells no one.
    item->setChecked(2, true);
    // There is no signal to wait for, so a fixed time lets an unwanted one arrive. The count stays
    // at the 2 from the first change.
    QTest::qWait(100);
    EXPECT_EQ(told.received.size(), 2);
}

TEST_F(StatusNotifierItemTest, AClickInTheMenuChoosesItsEntry)
{
    const QString menu = StatusNotifierItem::kMenuPath;
    const QVariant none = QVariant::fromValue(QDBusVariant(QString()));
    // False tells the panel that it need not fetch the layout again before it shows the menu.
    EXPECT_EQ(reply(menu, kMenuInterface, QStringLiteral("AboutToShow"), {0}), QVariantList{false});
    // Opening the root and hovering over an entry are accepted but choose nothing; only the click
    // on id 5 does.
    reply(menu, kMenuInterface, QStringLiteral("Event"), {0, QStringLiteral("opened"), none, 0u});
    reply(menu, kMenuInterface, QStringLiteral("Event"), {1, QStringLiteral("hovered"), none, 0u});
    reply(menu, kMenuInterface, QStringLiteral("Event"), {5, QStringLiteral("clicked"), none, 0u});
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, QList<int>{4}) << "the fifth entry, id 5";

    // A group answers with the ids it could not take.
    const QVariantList events{
        QVariant::fromValue(QList<Event>{{.id = 1, .eventId = QStringLiteral("clicked")},
                                         {.id = 99, .eventId = QStringLiteral("clicked")}})};
    // The good event still counts: id 1 is clicked and only 99 comes back. The inner list is
    // wrapped in a QVariant so that the braces cannot be taken for a copy of it, which would lose
    // a level.
    EXPECT_EQ(reply(menu, kMenuInterface, QStringLiteral("EventGroup"), events),
              QVariantList{QVariant(QVariantList{99})});
    // Two lists come back: the ids whose entries need fetching again, none here, and the ids that
    // were not found.
    EXPECT_EQ(reply(menu, kMenuInterface, QStringLiteral("AboutToShowGroup"),
                    {QVariant::fromValue(QList<int>{0, 1, 99})}),
              (QVariantList{QVariantList{}, QVariantList{99}}));
    QCoreApplication::processEvents();
    // The 4 comes from the single click and the 0 from id 1 in the group.
    EXPECT_EQ(chosen, (QList<int>{4, 0}));
    EXPECT_EQ(activated, 0);
}

TEST_F(StatusNotifierItemTest, RegistersWithTheWatcherItIsGiven)
{
    // Both rounds use the same item, so the refusal in the second has to undo the listing gained
    // in the first.
    for (const bool refuses : {false, true}) {
        FakeWatcher watcher(refuses);
        const QString path = QStringLiteral("/StatusNotifierWatcher");
        ASSERT_TRUE(panel().registerObject(path, &watcher, QDBusConnection::ExportAllSlots));
        // Both spies are in place before registerWith(), so neither outcome can be missed.
        QSignalSpy registered(item.get(), &StatusNotifierItem::registered);
        QSignalSpy refused(item.get(), &StatusNotifierItem::refused);
        StdErrCapture err;
        // The watcher is exported on the panel's own connection, so that connection's unique name
        // is the address to register with.
        item->registerWith(panel().baseService());
        EXPECT_EQ(item->watcher(), panel().baseService());
        // Waits for either signal, so a wrong outcome fails in the checks below and not by running
        // out of time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return registered.size() + refused.size() > 0; }, 5000));
        if (refuses) {
            EXPECT_EQ(refused.size(), 1);
            EXPECT_FALSE(item->isListed());
            EXPECT_EQ(
                err.lines({QStringLiteral("bandeja: el panel no ha aceptado el icono")}).size(), 1);
        } else {
            EXPECT_EQ(registered.size(), 1);
            EXPECT_TRUE(item->isListed());
            EXPECT_EQ(watcher.registered, QStringList{item->serviceName()});
        }
        // Frees the path for the watcher of the next round.
        panel().unregisterObject(path);
    }
}

TEST_F(StatusNotifierItemTest, ItsNameGoesWithIt)
{
    // Copied now, because the item cannot be asked once it is gone.
    const QString name = item->serviceName();
    // Without this check, a name that was never taken would pass for one given up.
    EXPECT_TRUE(panel().interface()->isServiceRegistered(name).value());
    item.reset();
    // A watcher drops an item whose name goes.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !panel().interface()->isServiceRegistered(name).value(); }, 5000));
}

TEST_F(StatusNotifierItemTest, WithNoBusThereIsNoItem)
{
    // No connection was ever made under this name, so Qt gives back one that is not connected, and
    // start() has to report that by returning false.
    StatusNotifierItem nowhere(QDBusConnection(QStringLiteral("none")), {});
    EXPECT_FALSE(nowhere.start());
}

#include "StatusNotifierItemTest.moc"
