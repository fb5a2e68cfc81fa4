-- Count Records: counts the rows of every table of the open database and shows the
-- totals, one table a line.

local function quoted(name)
  return '"' .. (string.gsub(name, '"', '""')) .. '"'
end

local tables = Database:SQLSelect("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;")
if tables == nil then
  Dialogs:Error("Unable to read the list of tables.", Database:ErrorMessage())
  return
end

local lines = {}
while not tables:EOF() do
  local name = tables:Value(1)
  local count = Database:SQLSelect("SELECT count(*) FROM " .. quoted(name) .. ";")
  if count == nil then
    table.insert(lines, name .. ": " .. Database:ErrorMessage())
  else
    table.insert(lines, name .. ": " .. count:Value(1))
  end
  tables:MoveNext()
end

if #lines == 0 then
  Dialogs:Message("The database has no tables.")
else
  Dialogs:Message(table.concat(lines, "\n"))
end
