#pragma once
// The one renderer of the report scene: draws a shape (a group with all its children) into
// any QPainter, in the painter's coordinates, one device pixel of the scene being one unit.
// Preview widgets, printers, PDF files through QPrinter and test pictures all draw through it.

class QPainter;
class Object2D;

namespace ShapeRenderer {
void draw(QPainter& painter, const Object2D& shape);
}
