#include "ui/base/Images.h"

#include "ui/base/ResourceDecoders.h"

#include <QBitmap>
#include <QFile>
#include <QHash>
#include <QImage>

// The images are packed into a static library of their own; calling its initializer by name is
// what makes the linker keep it.
static void registerImageResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(twinfold_images);
        return true;
    }();
    (void)registered;
}

namespace twinfold {

namespace {

enum class Kind
{
    IconGroup,
    Icon,
    Bitmap,
    Png,
    Animation,
    Cursor
};

struct Resource
{
    const char* name;
    Kind kind;
};

// The resource table; the files lie under :/twinfold/images/ as the lower-case name plus the
// extension of their kind.
constexpr Resource kResources[] = {
    {"1MAIN", Kind::IconGroup},       {"MG128", Kind::Icon},        {"1005", Kind::Icon},
    {"TABLEFOLD", Kind::IconGroup},
    {"iComp48x1", Kind::Icon},        {"iComp48x2", Kind::Icon},    {"iCopy12x48x1", Kind::Icon},
    {"iCopy12x48x2", Kind::Icon},     {"iCopy21x48x1", Kind::Icon}, {"iCopy21x48x2", Kind::Icon},
    {"iZip48x1", Kind::Icon},         {"iZip48x2", Kind::Icon},     {"iExit48x1", Kind::Icon},
    {"iExit48x2", Kind::Icon},        {"iCancel48x1", Kind::Icon},  {"iCancel48x2", Kind::Icon},
    {"iFloppy48x1", Kind::Icon},      {"iFloppy48x2", Kind::Icon},  {"iHelp48x1", Kind::Icon},
    {"iHelp48x2", Kind::Icon},        {"iFolder48", Kind::Icon},    {"iProjct48", Kind::Icon},
    {"CheckT28", Kind::Bitmap},       {"CheckF28", Kind::Bitmap},   {"FLAG_RU", Kind::Bitmap},
    {"FLAG_EN", Kind::Bitmap},        {"FLAG_UK", Kind::Bitmap},    {"FLAG_BYR", Kind::Bitmap},
    {"FLAG_KZN", Kind::Bitmap},       {"Cnfg84", Kind::Png},        {"ZIPAVI", Kind::Animation},
    {"MINIGUI_FINGER", Kind::Cursor},
};

const char* extensionOf(Kind kind)
{
    switch (kind) {
    case Kind::IconGroup:
    case Kind::Icon:
        return ".ico";
    case Kind::Bitmap:
        return ".bmp";
    case Kind::Png:
        return ".png";
    case Kind::Animation:
        return ".avi";
    case Kind::Cursor:
        return ".cur";
    }
    return "";
}

const Resource* findResource(const QString& name)
{
    static const QHash<QString, const Resource*> byName = [] {
        QHash<QString, const Resource*> table;
        for (const Resource& r : kResources)
            table.insert(QString::fromLatin1(r.name).toLower(), &r);
        return table;
    }();
    return byName.value(name.toLower(), nullptr);
}

QString pathOf(const Resource& r)
{
    return QStringLiteral(":/twinfold/images/") + QString::fromLatin1(r.name).toLower() +
           QString::fromLatin1(extensionOf(r.kind));
}

struct Loaded
{
    QIcon icon;
    QPixmap pixmap;
    QCursor cursor;
};

struct Cache
{
    QHash<const Resource*, Loaded> loaded;
    QHash<const Resource*, int> loads;
    int totalLoads = 0;
};

Cache& cache()
{
    static Cache c;
    return c;
}

QByteArray readResource(const Resource& r)
{
    registerImageResources();
    QFile file(pathOf(r));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

Loaded decode(const Resource& r)
{
    Loaded out;
    const QByteArray bytes = readResource(r);
    switch (r.kind) {
    case Kind::IconGroup:
    case Kind::Icon: {
        QList<QImage> images = decodeIconFile(bytes);
        for (const QImage& image : images)
            out.icon.addPixmap(QPixmap::fromImage(image));
        if (!images.isEmpty()) {
            const QImage* largest = &images.first();
            for (const QImage& image : images)
                if (image.width() > largest->width())
                    largest = &image;
            out.pixmap = QPixmap::fromImage(*largest);
        }
        break;
    }
    case Kind::Bitmap:
    case Kind::Png:
        out.pixmap.loadFromData(bytes);
        if (!out.pixmap.isNull())
            out.icon = QIcon(out.pixmap);
        break;
    case Kind::Cursor: {
        const CursorImage cur = decodeCursorFile(bytes);
        if (!cur.image.isNull()) {
            out.pixmap = QPixmap::fromImage(cur.image);
            out.cursor = QCursor(out.pixmap, cur.hotSpot.x(), cur.hotSpot.y());
        }
        break;
    }
    case Kind::Animation:
        break;
    }
    return out;
}

const Loaded* load(const QString& name)
{
    const Resource* r = findResource(name);
    if (!r)
        return nullptr;
    Cache& c = cache();
    auto it = c.loaded.find(r);
    if (it == c.loaded.end()) {
        ++c.totalLoads;
        ++c.loads[r];
        it = c.loaded.insert(r, decode(*r));
    }
    return &it.value();
}

} // namespace

QIcon Images::icon(const QString& name)
{
    const Loaded* l = load(name);
    return l ? l->icon : QIcon();
}

QPixmap Images::pixmap(const QString& name)
{
    const Loaded* l = load(name);
    return l ? l->pixmap : QPixmap();
}

QCursor Images::handCursor()
{
    const Loaded* l = load(QStringLiteral("MINIGUI_FINGER"));
    // Without the resource the platform's own pointing hand is the nearest thing.
    return l && !l->pixmap.isNull() ? l->cursor : QCursor(Qt::PointingHandCursor);
}

QByteArray Images::animationData(const QString& name)
{
    const Resource* r = findResource(name);
    return r && r->kind == Kind::Animation ? readResource(*r) : QByteArray();
}

QByteArray Images::resourceData(const QString& name)
{
    const Resource* r = findResource(name);
    return r ? readResource(*r) : QByteArray();
}

bool Images::exists(const QString& name)
{
    return findResource(name) != nullptr;
}

QStringList Images::names()
{
    QStringList list;
    for (const Resource& r : kResources)
        list.append(QString::fromLatin1(r.name));
    return list;
}

int Images::loadCount()
{
    return cache().totalLoads;
}

int Images::loadCount(const QString& name)
{
    const Resource* r = findResource(name);
    return r ? cache().loads.value(r) : 0;
}

} // namespace twinfold
