#pragma once
// Prototype "Widget": the data format every screen is written in. An item of
// it (or of a prototype deriving from it) holds a widget whose node parent
// is the widget of the parent item.

#include <memory>
#include <vector>

#include "script/Prototype.h"
#include "ui/Widget.h"

namespace G2 {

// Writing a widget prototype: derive from WidgetClassProto (below; it makes
// your class in createWidget) with your name and parent prototype, and in
// declareAttributes call the base first (it adds the shared rows), then add
// (or remove, by findAttribute) your own rows. Prototypes are static objects
// that live until exit; registerWidgetTypes registers this one.
class Widget::Proto : public TollbeckScript::Prototype {
public:
    // "Widget", no parent, class flags 0.
    Proto();

    // "pos", "size", "focus_frame", "style", "style_steps", "align",
    // "expand", "border", "flow", "gravity", "spacing", "visibility",
    // "visible_id", "ini_focus", "on_focus" (read only), "machine"; then the
    // item flags 0x1f.
    void declareAttributes() override;
    // An item without object gets a new widget (createWidget) under the
    // widget of its parent item, or a root widget when the parent item holds
    // none. True.
    bool create(TollbeckScript::Item& item) override;
    // Tells the game (its widget-deleted hook) and deletes the widget with its
    // subtree. The child items that hold no widget (machine templates,
    // folders) are released first, unless referenced elsewhere: their
    // objects are theirs, not the widget's.
    void destroy(TollbeckScript::Item& item) override;
    // Every registered prototype deriving from "Widget".
    void childPrototypes(const TollbeckScript::Item& item, std::vector<TollbeckScript::Prototype*>& out) override;
    // ":widget".
    const char* editorIcon(const TollbeckScript::Item* item) const override;
    // The widget follows its item: before the widget child at `index` of the
    // new parent item's widget (last when there is none), or out of every
    // widget when the new parent item holds none. True.
    bool moveItem(TollbeckScript::Item& item, TollbeckScript::Item* newParent, int32_t index) override;
    // For a screen (an item whose parent item holds no widget): the game's
    // edit-widget hook, then the focus on the screen's first focusable widget.
    void edit(TollbeckScript::Item& item) override;
    void endEdit(TollbeckScript::Item& item) override;

    // The object of the item's parent item when that item is a widget item
    // (its prototype is or derives from "Widget"); null otherwise. Only the
    // direct parent counts.
    static Widget* parentWidget(const TollbeckScript::Item& item);

protected:
    // For derived prototypes.
    Proto(const char* name, TollbeckScript::Prototype* parent, uint32_t classFlags = 0);

    // The widget of this prototype's class under `parent` (may be null).
    virtual std::unique_ptr<Widget> createWidget(Widget* parent) const;
};

// The prototype class of widget class W under the prototype class Base (the
// prototype of W's base class): its items get a new W made under the
// parent widget with `Args` after it. W::Proto derives from it and gives its
// name, its parent prototype and its rows; it has Base's constructors.
template <class W, class Base = Widget::Proto, auto... Args>
class WidgetClassProto : public Base {
public:
    using Base::Base;

protected:
    std::unique_ptr<Widget> createWidget(Widget* parent) const override
    {
        return std::make_unique<W>(parent, Args...);
    }
};

} // namespace G2
