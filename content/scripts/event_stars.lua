-- Asks the game server how many stars of a special event the player holds, and shows them.

-- Builds the "event" command's body for the event named by the argument, then keeps it in the graph
-- variable "body". It waits one frame first so that the screen has settled before the request.
function BuildRequest()
  local body = JsonWriter.Create()
  body:AddProp("id", a)
  body:AddProp("onlyCheck", true)
  body:AddProp("newStar", 0)
  coroutine.yield()
  vsvar:SetGraphVar("body", body:GetJson(false))
end

-- Reads the reply envelope (the argument) into the application variable "eventStars".
function ShowStars()
  local reply = JsonReader.Create(a)
  if reply:GetInt("code") ~= 0 then
    vsvar:SetAppVar("eventStars", "unavailable")
    return
  end
  local data = reply:GetProp("data")
  vsvar:SetAppVar("eventStars", data:GetInt("allStar") .. "/" .. data:GetInt("maxStar"))
end
