/*
 * Describes pages as data: an entry joins a page's texts and its place in the navigation with a
 * factory that builds the page on demand. The registry is wholly static, so its users share one
 * list without passing an object around.
 */
#pragma once
#include <QFlags>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace ovra::shell {

class TBasePage;

// One bit each, so that uses combine: puAcad | puUnit is 6.
enum class TPageUsage { puAny = 1, puAcad = 2, puUnit = 4, puChoose = 8 };
Q_DECLARE_FLAGS(TPageUsages, TPageUsage)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPageUsages)

using TPageClass = std::function<TBasePage *(QWidget *owner, int tag)>;

// One registered page.
struct TPageInfo {
    QString Parent;
    QString ID;
    QString Name;
    int IconIndex = -1;
    TPageClass PageClass;
    bool ModalDialog = false;
    TPageUsages Usage;
    // ShowPage hands this to the factory; a value below zero keeps the page out of the navigation
    // bar.
    int Tag = 0;
};

// The ordered list of pages; its order is the order of the navigation bar.
class PageRegistry {
public:
    static TPageInfo &RegisterPage(const QString &id, const QString &parent, const QString &name,
                                   TPageClass pageClass, int iconIndex, TPageUsages usage, int tag);
    static TPageInfo &RenamePage(const QString &id, const QString &newText);
    static TPageInfo *find(const QString &id);
    static int indexOf(const QString &id);
    static int count();
    static TPageInfo &at(int index);
    static void clear();
};

} // namespace ovra::shell
