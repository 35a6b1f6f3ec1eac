-- Run by tests/nvim_quickfix_test.sh: Neovim, as an author's editor, on a
-- train description with a misspelt key. It starts the language server,
-- waits for the warning, asks for the code actions at it, applies the
-- preferred one, writes the file and waits for the warning to go. Each
-- step prints one line; the script then quits.
local program = os.getenv('SC_PROGRAM')
local buf = vim.api.nvim_get_current_buf()
local function say(s) io.stdout:write(s .. '\n') end

local client = vim.lsp.start_client({
  name = 'scenario-compiler',
  cmd = { program, 'lsp' },
  root_dir = vim.fn.expand('%:p:h'),
})
vim.lsp.buf_attach_client(buf, client)

local function warnings()
  return vim.diagnostic.get(buf, { severity = vim.diagnostic.severity.WARN })
end
if not vim.wait(10000, function() return #warnings() > 0 end, 20) then
  say('no warning')
  vim.cmd('qa!')
end
local w = warnings()[1]
say(string.format('warning %s at %d:%d', w.code or '?', w.lnum + 1, w.col + 1))

local c = vim.lsp.get_client_by_id(client)
local params = {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  range = { start = { line = w.lnum, character = w.col },
            ['end'] = { line = w.end_lnum, character = w.end_col } },
  context = { diagnostics = {}, only = { 'quickfix' } },
}
local answer = c.request_sync('textDocument/codeAction', params, 5000, buf)
local action
for _, a in ipairs((answer and answer.result) or {}) do
  if a.isPreferred then action = a end
end
if not action then
  say('no preferred quick fix')
  vim.cmd('qa!')
end
say('quick fix: ' .. action.title)
vim.lsp.util.apply_workspace_edit(action.edit, 'utf-16')
vim.cmd('silent write')
say('fileformat ' .. vim.bo.fileformat)
if vim.wait(10000, function() return #warnings() == 0 end, 20) then
  say('no warning left')
else
  say('the warning stayed')
end
vim.cmd('qa!')
