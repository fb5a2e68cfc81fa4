#pragma once
// The main toolbar's pictures, each made of <name>.png and <name>@2x.png from the
// program's resources. Each accessor loads its two files on its first successful call and
// returns the same picture on every later call, so every window's toolbar shows the same
// picture objects. A picture whose files cannot be read comes back null, and the next call
// tries again.

class QIcon;

namespace ToolbarPictures {

const QIcon& Design();
const QIcon& Manage();
const QIcon& SQL();
const QIcon& Verify();
const QIcon& Optimize();
const QIcon& Chart();
const QIcon& Vacuum();
const QIcon& Log();
const QIcon& Settings();

}  // namespace ToolbarPictures
