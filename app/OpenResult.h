#pragma once
// The three ways an attempt to open a database ends. Only Failed has a reason to show;
// Cancelled (the user dismissed the key prompt) says nothing.

enum class OpenResult { Opened, Failed, Cancelled };
