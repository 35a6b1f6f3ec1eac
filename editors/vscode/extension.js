// Starts `scenario-compiler lsp` for the line and train descriptions
// (the language "scenario-description" of package.json). The program must
// be on PATH, or set "scenario-compiler.path" in the settings.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

exports.activate = () => {
  const command =
    vscode.workspace.getConfiguration('scenario-compiler').get('path') || 'scenario-compiler';
  client = new LanguageClient(
    'scenario-compiler',
    'Scenario compiler',
    { command, args: ['lsp'] },
    { documentSelector: [{ scheme: 'file', language: 'scenario-description' }] });
  return client.start();
};

exports.deactivate = () => (client ? client.stop() : undefined);
