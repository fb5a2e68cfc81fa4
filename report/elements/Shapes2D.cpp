/*
 * Edits the ordered child list of a Group2D and checks pointers and indexes before the list is
 * touched, so no empty pointer gets in and a failed call leaves the list as it was.
 */
#include "report/elements/Shapes2D.h"

#include <algorithm>

#include "platform/Exceptions.h"

std::shared_ptr<Object2D> Group2D::Item(int index) const {
    if (index < 0 || index >= Count()) throwOutOfBounds(index, Count());
    return mChildren[size_t(index)];
}

void Group2D::Append(std::shared_ptr<Object2D> shape) {
    if (!shape) throw NilObjectException(QStringLiteral("An empty drawing was added to an element."));
    mChildren.push_back(std::move(shape));
}

void Group2D::Insert(int index, std::shared_ptr<Object2D> shape) {
    if (!shape) throw NilObjectException(QStringLiteral("An empty drawing was added to an element."));
    // Count() itself is allowed here, unlike in Item and RemoveAt: with 3 children, index 3
    // appends.
    if (index < 0 || index > Count()) throwOutOfBounds(index, Count());
    mChildren.insert(mChildren.begin() + index, std::move(shape));
}

void Group2D::Remove(const Object2D* shape) {
    // Compares addresses. An object held twice loses only its first place, and one not held
    // changes nothing.
    const auto it = std::find_if(mChildren.begin(), mChildren.end(), [shape](const auto& c) { return c.get() == shape; });
    if (it != mChildren.end()) mChildren.erase(it);
}

void Group2D::RemoveAt(int index) {
    if (index < 0 || index >= Count()) throwOutOfBounds(index, Count());
    mChildren.erase(mChildren.begin() + index);
}

void Group2D::RemoveAll() {
    // From the last to the first, as an element empties itself.
    while (!mChildren.empty()) mChildren.pop_back();
}
