<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>About</name>
    <message>
        <source>Written by the Ordwick developers</source>
        <translation>Escrito pelos desenvolvedores do Ordwick</translation>
    </message>
</context>
<context>
    <name>AppInfo</name>
    <message>
        <source>Ordwick v%1.%2.%3</source>
        <translation>Ordwick v%1.%2.%3</translation>
    </message>
</context>
<context>
    <name>DriveList</name>
    <message>
        <source>Device unavailable: no such drive</source>
        <translation>Dispositivo indisponível: unidade inexistente</translation>
    </message>
    <message>
        <source>Device unavailable: no longer mounted</source>
        <translation>Dispositivo indisponível: não está mais montado</translation>
    </message>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Dispositivo indisponível: o volume não responde</translation>
    </message>
    <message>
        <source>Device unavailable: cannot be asked</source>
        <translation>Dispositivo indisponível: não é possível consultá-lo</translation>
    </message>
    <message>
        <source>%1 (not ready)</source>
        <translation>%1 (não pronta)</translation>
    </message>
    <message>
        <source>%1 (gone)</source>
        <translation>%1 (removida)</translation>
    </message>
</context>
<context>
    <name>FileContent</name>
    <message>
        <source>cannot read file</source>
        <translation>não é possível ler o arquivo</translation>
    </message>
</context>
<context>
    <name>FileListing</name>
    <message>
        <source>Bad file name</source>
        <translation>Nome de arquivo inválido</translation>
    </message>
</context>
<context>
    <name>FileNameText</name>
    <message>
        <source>A file name cannot hold a NUL character</source>
        <translation>Um nome de arquivo não pode conter o caractere NUL</translation>
    </message>
</context>
<context>
    <name>FileRewrite</name>
    <message>
        <source>cannot save file</source>
        <translation>não é possível salvar o arquivo</translation>
    </message>
    <message>
        <source>cannot read file</source>
        <translation>não é possível ler o arquivo</translation>
    </message>
</context>
<context>
    <name>FolderList</name>
    <message>
        <source>containing folder</source>
        <translation>pasta superior</translation>
    </message>
    <message>
        <source>subfolder</source>
        <translation>subpasta</translation>
    </message>
    <message>
        <source>open folder</source>
        <translation>pasta aberta</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>LogBox</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Selecionar &amp;tudo</translation>
    </message>
</context>
<context>
    <name>LogFile</name>
    <message>
        <source>cannot read file</source>
        <translation>não é possível ler o arquivo</translation>
    </message>
    <message>
        <source>cannot save file</source>
        <translation>não é possível salvar o arquivo</translation>
    </message>
    <message>
        <source>cannot lock file</source>
        <translation>não é possível bloquear o arquivo</translation>
    </message>
    <message>
        <source>cannot save the log: another file stands under its name</source>
        <translation>não é possível salvar o registro: outro arquivo já tem esse nome</translation>
    </message>
</context>
<context>
    <name>PosixFileSystem</name>
    <message>
        <source>%1 was left, as it may not be this run&apos;s copy: the file may stand in both places</source>
        <translation>%1 foi mantido, pois pode não ser a cópia desta execução: o arquivo pode estar nos dois lugares</translation>
    </message>
    <message>
        <source>a file is kept as %1</source>
        <translation>um arquivo foi mantido como %1</translation>
    </message>
    <message>
        <source>the copy %1 is kept, as the source may be gone: the file may stand in both places</source>
        <translation>a cópia %1 foi mantida, pois a origem pode ter sumido: o arquivo pode estar nos dois lugares</translation>
    </message>
    <message>
        <source>%1: the file changed while it was being moved; the copy and the new version are both kept</source>
        <translation>%1: o arquivo mudou enquanto era movido; a cópia e a nova versão foram mantidas</translation>
    </message>
    <message>
        <source>cannot move to %1</source>
        <translation>não é possível mover para %1</translation>
    </message>
    <message>
        <source>cannot copy to %1</source>
        <translation>não é possível copiar para %1</translation>
    </message>
    <message>
        <source>%1: the volume does not accept this name</source>
        <translation>%1: o volume não aceita este nome</translation>
    </message>
    <message>
        <source>not a regular file or a symbolic link</source>
        <translation>não é um arquivo comum nem um link simbólico</translation>
    </message>
    <message>
        <source>cannot replace a file with itself</source>
        <translation>não é possível substituir um arquivo por ele mesmo</translation>
    </message>
    <message>
        <source>%1: the folder only takes new names (append-only), and a temporary file put there could never be removed</source>
        <translation>%1: a pasta só aceita nomes novos (append-only), e um arquivo temporário colocado ali nunca poderia ser removido</translation>
    </message>
    <message>
        <source>cannot look at file</source>
        <translation>não é possível examinar o arquivo</translation>
    </message>
    <message>
        <source>placed file vanished</source>
        <translation>o arquivo colocado desapareceu</translation>
    </message>
    <message>
        <source>cannot look for folder</source>
        <translation>não é possível procurar a pasta</translation>
    </message>
    <message>
        <source>cannot look for file</source>
        <translation>não é possível procurar o arquivo</translation>
    </message>
    <message>
        <source>cannot create folder</source>
        <translation>não é possível criar a pasta</translation>
    </message>
    <message>
        <source>%1: what came under the name of %2 is no regular file or link and cannot be put back</source>
        <translation>%1: o que surgiu com o nome %2 não é um arquivo comum nem um link e não pode ser devolvido</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>não é um arquivo comum</translation>
    </message>
    <message>
        <source>cannot delete file</source>
        <translation>não é possível excluir o arquivo</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>[This document is longer than the help view shows: the rest of it is not shown.]</source>
        <translation>[Este documento é mais longo do que a ajuda consegue mostrar: o restante não é exibido.]</translation>
    </message>
</context>
<context>
    <name>SharedFolder</name>
    <message>
        <source>%1: a link in a shared folder that belongs to another user is not followed</source>
        <translation>%1: um link em uma pasta compartilhada que pertence a outro usuário não é seguido</translation>
    </message>
</context>
<context>
    <name>SiftRun</name>
    <message>
        <source>No files match the mask (%1) in selected folder!</source>
        <translation>Nenhum arquivo da pasta selecionada corresponde ao filtro (%1)!</translation>
    </message>
    <message>
        <source>Error %1.  Please help me fix bugs.  E-mail me at %2 with the error # and a brief description of what you were doing when the error occurred.</source>
        <translation>Erro %1.  Ajude-me a corrigir falhas.  Envie um e-mail para %2 com o número do erro e uma breve descrição do que você estava fazendo quando ele ocorreu.</translation>
    </message>
</context>
<context>
    <name>Sorter</name>
    <message>
        <source>&amp;Sift</source>
        <translation>&amp;Ordenar</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>Sai&amp;r</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Aj&amp;uda</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Sobre</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Origem</translation>
    </message>
    <message>
        <source>Select a source folder</source>
        <translation>Selecione uma pasta de origem</translation>
    </message>
    <message>
        <source>Select source drive</source>
        <translation>Selecione a unidade de origem</translation>
    </message>
    <message>
        <source>File list, for visual confirmation of the mask setting</source>
        <translation>Lista de arquivos, para conferir visualmente o filtro</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>Enter a mask (example: *.jpg)</source>
        <translation>Digite um filtro (exemplo: *.jpg)</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Destino</translation>
    </message>
    <message>
        <source>Select a destination folder</source>
        <translation>Selecione uma pasta de destino</translation>
    </message>
    <message>
        <source>Select destination drive</source>
        <translation>Selecione a unidade de destino</translation>
    </message>
    <message>
        <source>Move files</source>
        <translation>Mover arquivos</translation>
    </message>
    <message>
        <source>Move files from source to destination</source>
        <translation>Mover os arquivos da origem para o destino</translation>
    </message>
    <message>
        <source>Copy files</source>
        <translation>Copiar arquivos</translation>
    </message>
    <message>
        <source>Copy files from source to destination</source>
        <translation>Copiar os arquivos da origem para o destino</translation>
    </message>
    <message>
        <source>Overwrite existing files</source>
        <translation>Substituir existentes</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progresso</translation>
    </message>
    <message>
        <source>Progress message box</source>
        <translation>Caixa de mensagens de progresso</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Barra de progresso</translation>
    </message>
    <message>
        <source>Source folder</source>
        <translation>Pasta de origem</translation>
    </message>
    <message>
        <source>Source drive</source>
        <translation>Unidade de origem</translation>
    </message>
    <message>
        <source>Source drives</source>
        <translation>Unidades de origem</translation>
    </message>
    <message>
        <source>Source files</source>
        <translation>Arquivos de origem</translation>
    </message>
    <message>
        <source>Destination folder</source>
        <translation>Pasta de destino</translation>
    </message>
    <message>
        <source>Destination drive</source>
        <translation>Unidade de destino</translation>
    </message>
    <message>
        <source>Destination drives</source>
        <translation>Unidades de destino</translation>
    </message>
    <message>
        <source>Run log</source>
        <translation>Registro da execução</translation>
    </message>
    <message>
        <source>Run progress</source>
        <translation>Progresso da execução</translation>
    </message>
    <message>
        <source>Run-time error &apos;%1&apos;:

%2</source>
        <translation>Erro em tempo de execução &apos;%1&apos;:

%2</translation>
    </message>
</context>
<context>
    <name>SystemFolders</name>
    <message>
        <source>%1 is a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 é uma pasta do sistema operacional, cujos arquivos devem ficar onde estão: nada é ordenado ali.</translation>
    </message>
    <message>
        <source>%1 is %2, a folder of the operating system, whose files must stay where they are: nothing is sifted there.</source>
        <translation>%1 é %2, uma pasta do sistema operacional, cujos arquivos devem ficar onde estão: nada é ordenado ali.</translation>
    </message>
</context>
<context>
    <name>Volume</name>
    <message>
        <source>Device unavailable: %1</source>
        <translation>Dispositivo indisponível: %1</translation>
    </message>
    <message>
        <source>Device unavailable: not a folder</source>
        <translation>Dispositivo indisponível: não é uma pasta</translation>
    </message>
</context>
<context>
    <name>VolumeCall</name>
    <message>
        <source>Device unavailable: the volume does not answer</source>
        <translation>Dispositivo indisponível: o volume não responde</translation>
    </message>
    <message>
        <source>cannot start a thread: %1</source>
        <translation>não é possível iniciar uma thread: %1</translation>
    </message>
</context>
</TS>
